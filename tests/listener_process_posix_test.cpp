// Talks HTTP over loopback to the real zelv-listener, which starts the real kovrin (or a
// stand-in that records how it was started), which starts the stand-in RetroArch.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "http_server.h"
#include "spawn_posix.h"
#include "support/http_client.h"
#include "support/join_folder.h"
#include "support/test_files.h"
#include "support/wait_until.h"

namespace {

using Lines = std::vector<std::string>;

class ListenerPosixTest : public testing::Test {
 protected:
  // kovrin reads RetroArch's places from HOME: the test's own.
  ListenerPosixTest() {
    setenv("HOME", Narrow(folder_.base + L"/home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    if (listener_ > 0) Stop(SIGKILL);
    setenv("HOME", home_.c_str(), 1);
    RemoveTree(folder_.base);
  }

  // Starts the listener in the base folder; true once its log says it listens.
  bool Start(const std::wstring& program = ListenerPath()) {
    if (SpawnDetached(Narrow(program), {"zelv-listener"}, base_, listener_) != 0) return false;
    WaitUntil([&] { return Count("Listening on http://localhost:8080") + Count("ZelvListener exiting") > 0; });
    return Count("Listening on http://localhost:8080") == 1;
  }
  // Sends the signal and gives the exit code (-1: ended by a signal, or not in 10 s).
  int Stop(int signal) {
    kill(listener_, signal);
    int status = -1;
    WaitUntil([&] { return waitpid(listener_, &status, WNOHANG) == listener_; }, 10000);
    listener_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The processes the listener started that it has not reaped, zombies included.
  std::string Children() {
    const std::string pid = std::to_string(listener_);
    return ReadBytes(Widen("/proc/" + pid + "/task/" + pid + "/children"));
  }

  size_t Count(const std::string& line) {
    const Lines log = ReadLogMessages(folder_.base);
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
  }

  const std::string home_ = getenv("HOME") ? getenv("HOME") : "/";
  const JoinFolder folder_ = MakeJoinFolder(L"listener");
  const std::string base_ = Narrow(folder_.base);
  pid_t listener_ = -1;
};

// The replies are pinned byte for byte by the Windows tests; here: one of each route,
// joins that start kovrin and are reaped when it ends, and the stop on each signal.
TEST_F(ListenerPosixTest, JoinsStartKovrinWhichIsReapedAndSignalsStopWithTheLastLines) {
  for (const int signal : {SIGTERM, SIGINT}) {
    unlink((base_ + "/launcher-log.txt").c_str());
    ASSERT_TRUE(Start());
    EXPECT_EQ(HttpExchange("GET /ping HTTP/1.1\r\n\r\n"), ExpectedReply("HTTP/1.1 200 OK", "pong"));
    EXPECT_EQ(HttpExchange("GET /PING HTTP/1.1\r\n\r\n"), ExpectedReply("HTTP/1.1 404 Not Found", "Not Found"));
    const std::optional<std::string> page = HttpExchange("GET /join?game=x HTTP/1.1\r\nSec-Fetch-Mode: navigate\r\n\r\n");
    EXPECT_TRUE(page && page->starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"));
    for (const std::string nick : {"a", "b"}) {
      EXPECT_EQ(HttpExchange("GET /join?game=Puzzle%20Game.gb&nickname=" + nick + " HTTP/1.1\r\n\r\n"),
                ExpectedReply("HTTP/1.1 200 OK", "Launcher started."));
    }
    EXPECT_TRUE(WaitUntil([&] { return Count("RetroArch launched successfully.") == 2 && Children().empty(); }))
        << Children();
    EXPECT_EQ(Count("argv[0]: kovrin"), 2u);
    EXPECT_EQ(Count("argv[1]: zelv://join?game=Puzzle%20Game.gb&nickname=b"), 1u);
    EXPECT_EQ(Count("Calling launcher with URI: zelv://join?game=x"), 0u);  // the navigation
    EXPECT_EQ(Stop(signal), 0) << signal;
    const Lines log = ReadLogMessages(folder_.base);
    EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{"Listener stopped", "ZelvListener exiting"})) << signal;
  }
}

// A stand-in in kovrin's place records what the listener hands over: the URI alone, the
// base folder, a session of its own, nothing open beyond the standard descriptors, and the
// display that the user manager knows when the listener started without one.
TEST_F(ListenerPosixTest, TheLauncherGetsTheUriAloneInTheBaseFolderAndOnlyTheOneBesideTheListener) {
  const std::wstring alone = folder_.base + L"/alone";
  CreateFolder(alone);
  WriteBytes(alone + L"/systemctl", "#!/bin/sh\n[ \"$*\" = '--user show-environment' ] && printf 'LANG=C\\nDISPLAY=:42\\n'\n");
  chmod(Narrow(alone + L"/systemctl").c_str(), 0755);
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  const char* display = getenv("DISPLAY");
  const std::string savedDisplay = display ? display : "";
  setenv("PATH", (Narrow(alone) + ":" + path).c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  WriteBytes(alone + L"/zelv-listener", ReadBytes(ListenerPath()));
  chmod(Narrow(alone + L"/zelv-listener").c_str(), 0755);
  InstallStandin(alone);
  ASSERT_EQ(rename(Narrow(alone + L"/retroarch").c_str(), Narrow(alone + L"/kovrin").c_str()), 0);
  const bool started = Start(alone + L"/zelv-listener");
  setenv("PATH", path.c_str(), 1);
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  ASSERT_TRUE(started);

  const std::string query = "game=a\"b'c\\d%20e&nickname=$(id)";
  EXPECT_EQ(HttpExchange("GET /join?" + query + " HTTP/1.1\r\n\r\n"), ExpectedReply("HTTP/1.1 200 OK", "Launcher started."));
  const StandinRecord launcher = WaitForStandin(folder_.base);
  EXPECT_EQ(launcher.argv, (Lines{"kovrin", "zelv://join?" + query}));
  EXPECT_EQ(launcher.cwd, base_);
  EXPECT_EQ(launcher.session, "own");
  EXPECT_EQ(launcher.descriptors, "0 1 2");
  EXPECT_EQ(launcher.display, ":42");
  EXPECT_EQ(Count("Display for RetroArch taken from the user manager: DISPLAY=:42"), 1u);

  // Without a kovrin beside it, none runs: not the one on PATH, nor one in the base folder.
  unlink(Narrow(alone + L"/kovrin").c_str());
  EXPECT_EQ(HttpExchange("GET /join?game=y HTTP/1.1\r\n\r\n"),
            ExpectedReply("HTTP/1.1 500 Internal Server Error", "Failed to start launcher."));
  EXPECT_EQ(ReadLogMessages(folder_.base).back(), "Failed to start kovrin: errno=2 (No such file or directory)");
}

TEST_F(ListenerPosixTest, TakenPortIsExplainedAndEndsTheListenerWithOne) {
  const ListeningSocket holder = OpenListeningSocket(kListenPort);  // as a second listener would
  ASSERT_NE(holder.socket, kNoSocket);
  EXPECT_FALSE(Start());
  EXPECT_EQ(Stop(0), 1);  // it ends by itself
  close(static_cast<int>(holder.socket));
  EXPECT_EQ(ReadLogMessages(folder_.base), (Lines{"ZelvListener starting", "Listener failed to start",
                          "Port 8080 on 127.0.0.1 is in use (EADDRINUSE 98)", "ZelvListener exiting"}));
}

}  // namespace
