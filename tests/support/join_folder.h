// A base folder laid out for a join: a configuration, a stand-in RetroArch, a core and a
// game, as a player's folder would hold them.
#pragma once

#include <string>
#include <vector>

struct JoinFolder {
  std::wstring base;  // holds launcher-config.json, and receives the log
  std::wstring ra;    // RA\retroarch.exe is the stand-in, which writes its records here
};

// base\RA\retroarch.exe, base\cores\examplecore_libretro.dll, base\games\gb\Puzzle Game.gb
// and a configuration naming them (RetroArch absolute, the folders relative); on POSIX
// base/RA/retroarch and base/cores/examplecore_libretro.so.
JoinFolder MakeJoinFolder(const std::wstring& name);

// Copies the stand-in into the folder as RetroArch's program; its path.
std::wstring InstallStandin(const std::wstring& raFolder);

// How the stand-in was started, from one of its records.
struct StandinRecord {
  std::string cwd;
  std::string commandLine;
  std::vector<std::string> argv;
  std::string session;      // POSIX: "own" when it leads a session of its own
  std::string descriptors;  // POSIX: the descriptors it was started with, "0 1 2"
  std::string display;      // POSIX: its DISPLAY
};

std::vector<std::wstring> StandinRecordFiles(const std::wstring& raFolder);
StandinRecord ReadStandinRecord(const std::wstring& file);

// Waits (bounded) for the first record and reads it; empty when none came.
StandinRecord WaitForStandin(const std::wstring& raFolder, unsigned long timeoutMs = 10000);

std::wstring KovrinPath();    // build\bin\kovrin.exe, build/bin/kovrin
std::wstring ListenerPath();  // build\bin\ZelvListener.exe
