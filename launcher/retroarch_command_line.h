// The RetroArch command line of a join, built from text that is already UTF-16.
#pragma once

#include <string>
#include <vector>

struct RetroArchArgs {
  std::wstring retroarchPath;
  bool relayMode = false;  // the join named a relay: connect there, not to host
  std::wstring host;
  std::wstring relay;
  std::wstring port;
  std::wstring session;
  std::wstring nickname;
  std::wstring passwordFilePath;  // empty: no password fragment was written
  std::wstring corePath;          // empty: no core was asked for
  std::wstring gamePath;
};

// RetroArch splits relay|port|session at every '|' and drops empty pieces, so a '|' inside
// any of the three would shift the others into the wrong place: such a join cannot be sent.
bool RelaySessionValueIsAmbiguous(const RetroArchArgs& args);

// What one argument of the start is, which decides how a Windows command line writes it.
enum class ArgumentKind {
  Program,  // the RetroArch path
  Path,     // any other path
  Value,    // an option name or a value from the join
};

struct RetroArchArgument {
  ArgumentKind kind;
  std::wstring text;
};

// RetroArch --connect H --port P --nick N [--appendconfig F] [--libretro C] G, one element
// per argument, where H is the host, the relay, or relay|port|session. A POSIX start hands
// the texts over as they are.
std::vector<RetroArchArgument> BuildRetroArchArguments(const RetroArchArgs& args);

// The arguments as one Windows command line: the RetroArch path in double quotes as it
// stands; the other paths always quoted by the Windows argument rules, so a trailing
// backslash stays in its path; every value from the join bare when that keeps it one
// argument, and quoted by those rules otherwise, so no value can add an argument or an
// option.
std::wstring BuildRetroArchCommandLine(const RetroArchArgs& args);

// The arguments as a POSIX shell would read them back, each quoted only where it needs it:
// for the log, where a player can paste it into a terminal.
std::wstring BuildRetroArchShellLine(const RetroArchArgs& args);
