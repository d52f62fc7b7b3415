// Runs the real kovrin in fresh base folders with the stand-in for RetroArch, as the
// listener would: the base folder as its working folder, and a HOME of the test's own.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "arg_quote.h"
#include "support/join_folder.h"
#include "support/test_files.h"

namespace {

using Args = std::vector<std::string>;

// The words a POSIX shell makes of a line: what a player gets who pastes a logged command.
Args ShellWords(const std::string& line) {
  Args words;
  // "set --" makes the shell split and unquote the line exactly as it would a pasted command, and
  // the loop prints each resulting word on a line of its own.
  FILE* shell = popen(("set -- " + line + "; for word; do printf '%s\\n' \"$word\"; done").c_str(), "r");
  // Each fgets line is one word; the length minus one drops the newline printf added after it.
  for (char buffer[4096]; shell && fgets(buffer, sizeof buffer, shell);) words.emplace_back(buffer, strlen(buffer) - 1);
  if (shell) pclose(shell);
  return words;
}

class LauncherPosixRunTest : public testing::Test {
 protected:
  // With it unset, kovrin looks for its config folder under HOME, which Run points at the base
  // folder's home; the check of home/.config/retroarch further down relies on this.
  LauncherPosixRunTest() { unsetenv("XDG_CONFIG_HOME"); }
  void TearDown() override {
    // leaked_ is opened when the fixture is built, so it is open in the test process while every
    // kovrin runs; this closes the test's copy.
    close(leaked_);
    RemoveTree(folder_.base);
  }

  // kovrin's exit code, through a shell whose quoting is the launcher's own.
  int Run(const Args& args) {
    // cd first makes the base folder kovrin's working folder, and HOME applies to this one command
    // only. Every piece goes through the launcher's own quoting, so the shell has to undo exactly
    // what that quoting did.
    std::wstring command = L"cd " + QuotePosixShellArgIfNeeded(folder_.base) + L" && HOME=" +
                           QuotePosixShellArgIfNeeded(folder_.base + L"/home") + L" " +
                           QuotePosixShellArgIfNeeded(KovrinPath());
    for (const std::string& arg : args) command += L" " + QuotePosixShellArgIfNeeded(Widen(arg));
    // system returns a wait status: a normal exit gives kovrin's code, and a run ended by a signal
    // gives -1.
    const int status = system(Narrow(command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> Log() { return ReadLogMessages(folder_.base); }
  StandinRecord TakeStandin(const std::string& folder) {
    const StandinRecord record = WaitForStandin(Widen(folder));
    // Deleting the record files lets the next wait see only a record from the next run, not this
    // one.
    for (const std::wstring& file : StandinRecordFiles(Widen(folder))) RemoveTree(file);
    return record;
  }

  const JoinFolder folder_ = MakeJoinFolder(L"run");
  const std::string base_ = Narrow(folder_.base), ra_ = Narrow(folder_.ra);
  // A descriptor that whoever starts kovrin left open: it must not reach RetroArch.
  const int leaked_ = open("/dev/null", O_RDONLY);
};

TEST_F(LauncherPosixRunTest, JoinsStartRetroArchWithTheirArgumentsAloneOrEndWithTheirLine) {
  WriteBytes(folder_.base + L"/games/caf\xDCE9.gb", "a Latin-1 name");
  const std::string ra = ra_ + "/retroarch", game = base_ + "/games/gb/Puzzle Game.gb";
  struct Case {
    std::string query, lastLine;
    Args argv;  // empty: nothing is started
  };
  const std::string started = "RetroArch launched successfully.";
  const Case cases[] = {
      {"host=192.0.2.7&core=examplecore&game=Puzzle%20Game.gb", started,
       {ra, "--connect", "192.0.2.7", "--port", "55435", "--nick", "Player", "--libretro",
        base_ + "/cores/examplecore_libretro.so", game}},
      {"relay=r.example&session=S1&port=1234&nickname=Big+Boss%21&password=pw&game=Puzzle%20Game.gb", started,
       {ra, "--connect", "r.example|1234|S1", "--port", "1234", "--nick", "Big Boss!", "--appendconfig",
        base_ + "/netplay-pass.cfg", game}},
      {"host=h%27%20--libretro%20%24HOME%60id%60&nickname=%5C%22&game=caf%E9.gb", started,
       {ra, "--connect", "h' --libretro $HOME`id`", "--port", "55435", "--nick", "\\\"", base_ + "/games/caf\xE9.gb"}},
      {"game=caf%C3%A9.gb", "Game not found: caf\xC3\xA9.gb", {}},  // the file's name is Latin-1
      {"core=missing&game=Puzzle%20Game.gb", "Core not found: " + base_ + "/cores/missing_libretro.so", {}},
      {"core=..%2Fcores%2Fexamplecore&game=x", "Invalid core name: ../cores/examplecore", {}},
  };
  for (const Case& c : cases) {
    // An empty argv means the run must end before starting anything, with exit code 1; otherwise
    // 0.
    EXPECT_EQ(Run({"zelv://join?" + c.query}), c.argv.empty() ? 1 : 0) << c.query;
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log.back(), c.lastLine);
    if (c.argv.empty()) continue;
    const std::string prefix = "Launching RetroArch with args: ", launch = log[log.size() - 2];
    // If the prefix is missing, the whole line is split, so the comparison fails and shows the
    // line.
    EXPECT_EQ(ShellWords(launch.substr(launch.starts_with(prefix) ? prefix.size() : 0)), c.argv) << launch;
    const StandinRecord standin = TakeStandin(ra_);
    EXPECT_EQ(standin.argv, c.argv) << c.query;
    EXPECT_EQ(standin.cwd, ra_);
    EXPECT_EQ(standin.session, "own");
    EXPECT_EQ(standin.descriptors, "0 1 2");
  }
  // Only the relay case gave a password, so the fragment still holds its value after all cases.
  EXPECT_EQ(ReadBytes(folder_.base + L"/netplay-pass.cfg"), "netplay_password = \"pw\"\r\n");

  // Once RetroArch has a folder of its own, it starts there.
  const std::string own = base_ + "/home/.config/retroarch";
  // mkdir -p makes the whole home/.config/retroarch chain in one call.
  ASSERT_EQ(system(("mkdir -p '" + own + "'").c_str()), 0);
  EXPECT_EQ(Run({"zelv://join?game=Puzzle%20Game.gb"}), 0);
  EXPECT_EQ(TakeStandin(own).cwd, own);

  chmod(ra.c_str(), 0644);
  EXPECT_EQ(Run({"zelv://join?game=Puzzle%20Game.gb"}), 1);
  EXPECT_EQ(Log().back(), "Failed to launch RetroArch: errno=13 (Permission denied)");
  unlink(ra.c_str());
  EXPECT_EQ(Run({"zelv://join?game=Puzzle%20Game.gb"}), 1);
  EXPECT_EQ(Log().back(), "Failed to launch RetroArch: errno=2 (No such file or directory)");
}

// Eight kovrin processes, each with 150 arguments, write to one log at the same time. Every argv
// line must appear exactly once, so no line was lost to another process's write or written twice.
TEST_F(LauncherPosixRunTest, ConcurrentLaunchersLoseNoLogLine) {
  std::vector<std::thread> runners;
  for (int p = 0; p < 8; ++p) {
    runners.emplace_back([this, p] {
      Args args;
      for (int i = 0; i < 150; ++i) args.push_back("p" + std::to_string(p) + "-" + std::to_string(i));
      Run(args);
    });
  }
  for (std::thread& runner : runners) runner.join();
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Launcher started"), 8);
  for (int p = 0; p < 8; ++p) {
    for (int i = 0; i < 150; ++i) {
      // argv indexes start at 1 because argv[0] is kovrin's own path.
      const std::string line = "argv[" + std::to_string(i + 1) + "]: p" + std::to_string(p) + "-" + std::to_string(i);
      EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line;
    }
  }
}

}  // namespace
