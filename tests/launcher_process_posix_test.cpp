// Runs the real kovrin in fresh base folders with the stand-in for RetroArch, as the
// listener would: the base folder as its working folder, and a HOME of the test's own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/join_folder.h"
#include "support/test_files.h"
#include "support/wait_until.h"

extern char** environ;

namespace {

using Args = std::vector<std::string>;

class LauncherPosixRunTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeJoinFolder(L"run");
    base_ = Narrow(folder_.base);
    ra_ = Narrow(folder_.ra);
    // A descriptor that whoever starts kovrin left open: it must not reach RetroArch.
    leaked_ = open("/dev/null", O_RDONLY);
  }
  void TearDown() override {
    close(leaked_);
    RemoveTree(folder_.base);
  }

  // kovrin's exit code, or -1 when it did not end by itself within 20 s.
  int Run(const Args& args) {
    std::vector<std::string> environment = {"HOME=" + base_ + "/home"};
    for (char** variable = environ; *variable; ++variable) {
      const std::string_view text = *variable;
      if (!text.starts_with("HOME=") && !text.starts_with("XDG_CONFIG_HOME=")) environment.emplace_back(text);
    }
    Args argv = {Narrow(KovrinPath())};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argvPointers, environmentPointers;
    for (std::string& arg : argv) argvPointers.push_back(arg.data());
    for (std::string& variable : environment) environmentPointers.push_back(variable.data());
    argvPointers.push_back(nullptr);
    environmentPointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, base_.c_str());
    pid_t child = 0;
    const int error = posix_spawn(&child, argvPointers[0], &actions, nullptr, argvPointers.data(),
                                  environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    if (!WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Join(const std::string& query) { return Run({"zelv://join?" + query}); }

  std::string LastLogLine() { return ReadLogMessages(folder_.base).back(); }
  std::string LaunchLine() {
    const std::vector<std::string> log = ReadLogMessages(folder_.base);
    return log.size() < 2 ? std::string() : log[log.size() - 2];
  }
  StandinRecord Standin(const std::string& folder) {
    const StandinRecord record = WaitForStandin(Widen(folder));
    for (const std::wstring& file : StandinRecordFiles(Widen(folder))) RemoveTree(file);
    return record;
  }

  JoinFolder folder_;
  std::string base_, ra_;
  int leaked_ = -1;
};

// The arguments that a POSIX shell makes of a line: what a player gets who pastes the logged
// command line into a terminal.
Args ShellWords(const std::string& line) {
  Args words;
  FILE* shell = popen(("set -- " + line + "; for word; do printf '%s\\n' \"$word\"; done").c_str(), "r");
  char buffer[4096];
  while (shell && fgets(buffer, sizeof buffer, shell)) words.emplace_back(buffer, strlen(buffer) - 1);
  if (shell) pclose(shell);
  return words;
}

TEST_F(LauncherPosixRunTest, JoinsStartRetroArchWithTheirArgumentsAlone) {
  const std::string game = base_ + "/games/gb/Puzzle Game.gb";
  const std::string ra = ra_ + "/retroarch";
  struct Case {
    std::string query;
    Args argv;
  };
  const Case cases[] = {
      {"host=192.0.2.7&core=examplecore&game=Puzzle%20Game.gb",
       {ra, "--connect", "192.0.2.7", "--port", "55435", "--nick", "Player", "--libretro",
        base_ + "/cores/examplecore_libretro.so", game}},
      {"relay=r.example&session=S1&port=1234&nickname=Big+Boss%21&password=pw&game=Puzzle%20Game.gb",
       {ra, "--connect", "r.example|1234|S1", "--port", "1234", "--nick", "Big Boss!", "--appendconfig",
        base_ + "/netplay-pass.cfg", game}},
      {"host=h%27%20--libretro%20%24HOME%60id%60&nickname=%5C%22&game=Puzzle%20Game.gb",
       {ra, "--connect", "h' --libretro $HOME`id`", "--port", "55435", "--nick", "\\\"", game}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Join(c.query), 0) << c.query;
    EXPECT_EQ(LastLogLine(), "RetroArch launched successfully.");
    const std::string prefix = "Launching RetroArch with args: ";
    ASSERT_TRUE(LaunchLine().starts_with(prefix)) << LaunchLine();
    EXPECT_EQ(ShellWords(LaunchLine().substr(prefix.size())), c.argv) << c.query;
    const StandinRecord standin = Standin(ra_);
    EXPECT_EQ(standin.argv, c.argv) << c.query;
    EXPECT_EQ(standin.cwd, ra_);
    EXPECT_EQ(standin.session, "own");
    EXPECT_EQ(standin.descriptors, "0 1 2");
  }
  EXPECT_EQ(ReadBytes(folder_.base + L"/netplay-pass.cfg"), "netplay_password = \"pw\"\r\n");
}

TEST_F(LauncherPosixRunTest, FailuresEndWithTheirLineAndExitCode) {
  WriteBytes(folder_.base + L"/games/caf\xDCE9.gb", "latin-1 name");
  const std::pair<std::string, std::string> cases[] = {
      {"core=missing&game=Puzzle%20Game.gb", "Core not found: " + base_ + "/cores/missing_libretro.so"},
      {"core=..%2Fcores%2Fexamplecore&game=x", "Invalid core name: ../cores/examplecore"},
      {"game=caf%C3%A9.gb", "Game not found: caf\xC3\xA9.gb"},  // the file's name is Latin-1
      {"relay=r&session=S%7C1&game=Puzzle%20Game.gb", "Relay join refused: relay, port or session holds '|'"},
  };
  for (const auto& [query, line] : cases) {
    EXPECT_EQ(Join(query), 1) << query;
    EXPECT_EQ(LastLogLine(), line);
  }
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(LastLogLine(), "ARGS: insufficient arguments");

  chmod((ra_ + "/retroarch").c_str(), 0644);
  EXPECT_EQ(Join("game=Puzzle%20Game.gb"), 1);
  EXPECT_EQ(LastLogLine(), "Failed to launch RetroArch: errno=13 (Permission denied)");
  unlink((ra_ + "/retroarch").c_str());
  EXPECT_EQ(Join("game=Puzzle%20Game.gb"), 1);
  EXPECT_EQ(LastLogLine(), "Failed to launch RetroArch: errno=2 (No such file or directory)");
  EXPECT_TRUE(StandinRecordFiles(folder_.ra).empty());
}

// Once RetroArch has a folder of its own, it starts there; a game whose name is not UTF-8
// reaches it under that very name.
TEST_F(LauncherPosixRunTest, RetroArchStartsInItsOwnFolderAndGetsNamesAsTheyAre) {
  const std::string own = base_ + "/home/.config/retroarch";
  ASSERT_EQ(system(("mkdir -p '" + own + "'").c_str()), 0);
  WriteBytes(folder_.base + L"/games/caf\xDCE9.gb", "latin-1 name");
  EXPECT_EQ(Join("game=caf%E9.gb"), 0);
  const StandinRecord standin = Standin(own);
  EXPECT_EQ(standin.cwd, own);
  ASSERT_FALSE(standin.argv.empty());
  EXPECT_EQ(standin.argv.back(), base_ + "/games/caf\xE9.gb");
}

TEST_F(LauncherPosixRunTest, ConcurrentLaunchersLoseNoLogLine) {
  constexpr int kProcesses = 8;
  constexpr int kExtraArgs = 150;
  std::vector<std::thread> runners;
  for (int p = 0; p < kProcesses; ++p) {
    runners.emplace_back([this, p] {
      Args args;
      for (int i = 0; i < kExtraArgs; ++i) args.push_back("p" + std::to_string(p) + "-" + std::to_string(i));
      Run(args);
    });
  }
  for (std::thread& runner : runners) runner.join();
  const std::vector<std::string> log = ReadLogMessages(folder_.base);
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kExtraArgs; ++i) {
      const std::string line = "argv[" + std::to_string(i + 1) + "]: p" + std::to_string(p) + "-" + std::to_string(i);
      EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line;
    }
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "Launcher started"), kProcesses);
}

}  // namespace
