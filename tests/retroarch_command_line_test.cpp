/*
 * Tests how the launcher builds the arguments for starting the program at retroarchPath in three
 * forms: a Windows command line, an argument list for a POSIX start, and a shell line. ExampleArgs
 * gives a full set of values that each test varies. The cases check option order and which options
 * an empty field drops. They also check that relay mode folds relay, port and session into the
 * --connect value. Further cases show that no value can split into extra arguments or merge with a
 * neighbour, and when a bar makes the folded value ambiguous.
 */
#include "retroarch_command_line.h"

#include <gtest/gtest.h>

#include "hostile_strings.h"
#include "support/windows_arg_split.h"

namespace {

// Every field is set, so every optional option appears; tests clear or replace fields to reach the
// other cases.
RetroArchArgs ExampleArgs() {
  RetroArchArgs args;
  args.retroarchPath = L"D:\\Emu\\RetroArch\\retroarch.exe";
  args.host = L"192.0.2.7";
  args.port = L"55435";
  args.nickname = L"Player";
  args.passwordFilePath = L"D:\\Emu\\Launcher\\netplay-pass.cfg";
  args.corePath = L"D:\\Emu\\RetroArch\\cores\\examplecore_libretro.dll";
  args.gamePath = L"D:\\Games\\Example Game.sfc";
  return args;
}

TEST(BuildRetroArchCommandLineTest, DirectModeLine) {
  EXPECT_EQ(BuildRetroArchCommandLine(ExampleArgs()),
            L"\"D:\\Emu\\RetroArch\\retroarch.exe\" --connect 192.0.2.7 --port 55435 --nick Player"
            L" --appendconfig \"D:\\Emu\\Launcher\\netplay-pass.cfg\""
            L" --libretro \"D:\\Emu\\RetroArch\\cores\\examplecore_libretro.dll\""
            L" \"D:\\Games\\Example Game.sfc\"");
}

TEST(BuildRetroArchCommandLineTest, RelaySessionGoesIntoTheConnectValueAndHostIsIgnored) {
  RetroArchArgs args = ExampleArgs();
  // In relay mode the connect value is relay|port|session and the host field is not used.
  args.relayMode = true;
  args.relay = L"R";
  args.session = L"S";
  EXPECT_EQ(BuildRetroArchCommandLine(args),
            L"\"D:\\Emu\\RetroArch\\retroarch.exe\" --connect R|55435|S --port 55435"
            L" --nick Player --appendconfig \"D:\\Emu\\Launcher\\netplay-pass.cfg\""
            L" --libretro \"D:\\Emu\\RetroArch\\cores\\examplecore_libretro.dll\""
            L" \"D:\\Games\\Example Game.sfc\"");
}

// In direct mode a cleared host drops --connect, a cleared password file drops --appendconfig and
// a cleared core path drops --libretro; the session is not used at all.
TEST(BuildRetroArchCommandLineTest, OptionalPiecesLeftOut) {
  RetroArchArgs args = ExampleArgs();
  args.host.clear();
  args.passwordFilePath.clear();
  args.corePath.clear();
  args.session = L"ignored in direct mode";
  EXPECT_EQ(BuildRetroArchCommandLine(args),
            L"\"D:\\Emu\\RetroArch\\retroarch.exe\" --port 55435 --nick Player"
            L" \"D:\\Games\\Example Game.sfc\"");

  args.relayMode = true;
  // With no session, relay mode passes the relay alone as the connect value, here 0, with no bars
  // added.
  args.relay = L"0";
  args.session.clear();
  EXPECT_EQ(BuildRetroArchCommandLine(args),
            L"\"D:\\Emu\\RetroArch\\retroarch.exe\" --connect 0 --port 55435 --nick Player"
            L" \"D:\\Games\\Example Game.sfc\"");
}

// Whatever a join value holds, the line splits into exactly the intended arguments.
TEST(BuildRetroArchCommandLineTest, NoValueCanAddAnArgument) {
  // Each value from HostileArguments goes into every free-text field, in both modes.
  for (const std::wstring& value : HostileArguments()) {
    for (bool relay : {false, true}) {
      RetroArchArgs args = ExampleArgs();
      args.relayMode = relay;
      args.host = L"h" + value;  // direct mode leaves an empty host out, so keep it non-empty
      args.relay = value;
      args.session = value;
      args.port = value;
      args.nickname = value;
      // The built line is parsed back into arguments by SplitWindowsCommandLine, so the comparison
      // is made on what a started program would receive.
      const std::vector<std::wstring> split = SplitWindowsCommandLine(BuildRetroArchCommandLine(args));
      // An empty session leaves the relay alone in the connect value.
      const std::wstring relayValue = value.empty() ? value : value + L'|' + value + L'|' + value;
      // The relay value is value|value|value, or empty when value is empty, because the session is
      // then empty too.
      const std::vector<std::wstring> expected = {
          args.retroarchPath, L"--connect", relay ? relayValue : args.host, L"--port", value,
          L"--nick", value, L"--appendconfig", args.passwordFilePath, L"--libretro", args.corePath,
          args.gamePath};
      EXPECT_EQ(split, expected) << BuildRetroArchCommandLine(args);
      std::vector<std::wstring> argv;  // what a POSIX start hands over
      // The POSIX argument list must match the same expectation element by element.
      for (const RetroArchArgument& argument : BuildRetroArchArguments(args)) argv.push_back(argument.text);
      EXPECT_EQ(argv, expected);
    }
  }
}

// Single quotes wrap only values holding a space or a bar, e.g. R|55435|S and Big Boss; plain
// paths stay bare.
TEST(BuildRetroArchShellLineTest, QuotesOnlyWhatAShellWouldSplit) {
  RetroArchArgs args = ExampleArgs();
  args.retroarchPath = L"/usr/bin/retroarch";
  args.relayMode = true;
  args.relay = L"R";
  args.session = L"S";
  args.nickname = L"Big Boss";
  args.passwordFilePath = L"/home/p/.local/share/zelv/netplay-pass.cfg";
  args.corePath = L"/usr/lib/x86_64-linux-gnu/libretro/examplecore_libretro.so";
  args.gamePath = L"/home/p/Games/Example Game.sfc";
  EXPECT_EQ(BuildRetroArchShellLine(args),
            L"/usr/bin/retroarch --connect 'R|55435|S' --port 55435 --nick 'Big Boss'"
            L" --appendconfig /home/p/.local/share/zelv/netplay-pass.cfg"
            L" --libretro /usr/lib/x86_64-linux-gnu/libretro/examplecore_libretro.so"
            L" '/home/p/Games/Example Game.sfc'");
}

// RetroArch splits relay|port|session at every '|', so none of the three may hold one.
TEST(BuildRetroArchCommandLineTest, BarInARelaySessionValueIsAmbiguous) {
  struct Case {
    bool relayMode;
    std::wstring relay, port, session, host;
    bool ambiguous;
  };
  // A bar counts only in relay mode with a non-empty session; e.g. relay r|1 gives r|1|55435|S,
  // which splits into four parts instead of three.
  const Case cases[] = {
      {true, L"r|1", L"55435", L"S", L"", true},
      {true, L"r", L"1|2", L"S", L"", true},
      {true, L"r", L"55435", L"|S", L"", true},
      {true, L"r", L"55435", L"S", L"h|x", false},  // host is not used in relay mode
      {true, L"r|1", L"55435", L"", L"", false},    // no session: the relay goes on alone
      {false, L"", L"1|2", L"S|", L"h|x", false},   // direct mode has no combined value
  };
  for (const Case& c : cases) {
    RetroArchArgs args = ExampleArgs();
    args.relayMode = c.relayMode;
    args.relay = c.relay;
    args.port = c.port;
    args.session = c.session;
    args.host = c.host;
    EXPECT_EQ(RelaySessionValueIsAmbiguous(args), c.ambiguous) << c.relay << L" " << c.port << L" " << c.session;
  }
}

// A backslash before a closing quote would escape it and run the path into what follows.
TEST(BuildRetroArchCommandLineTest, PathsEndingInBackslashesSplitBackWhole) {
  // One, two and three trailing backslashes test both odd and even runs before a closing quote.
  for (const std::wstring& tail : std::vector<std::wstring>{L"\\", L"\\\\", L"\\\\\\"}) {
    RetroArchArgs args = ExampleArgs();
    args.retroarchPath = L"D:\\Emu\\RetroArch" + tail;
    args.passwordFilePath = L"D:\\Emu\\Launcher" + tail;
    args.corePath = L"D:\\Emu\\cores" + tail;
    args.gamePath = L"D:\\Games" + tail;
    const std::vector<std::wstring> expected = {
        args.retroarchPath, L"--connect", L"192.0.2.7", L"--port", L"55435", L"--nick", L"Player",
        L"--appendconfig", args.passwordFilePath, L"--libretro", args.corePath, args.gamePath};
    EXPECT_EQ(SplitWindowsCommandLine(BuildRetroArchCommandLine(args)), expected)
        << BuildRetroArchCommandLine(args);
  }
}

}  // namespace
