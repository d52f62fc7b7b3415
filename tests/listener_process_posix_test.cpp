// Talks HTTP over loopback to the real zelv-listener, which starts the real kovrin (or a
// stand-in that records how it was started), which starts the stand-in RetroArch.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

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

  Lines Log() { return ReadLogMessages(folder_.base); }
  size_t Count(const std::string& line) {
    const Lines log = Log();
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
  }

  const std::string home_ = getenv("HOME") ? getenv("HOME") : "/";
  const JoinFolder folder_ = MakeJoinFolder(L"listener");
  const std::string base_ = Narrow(folder_.base);
  pid_t listener_ = -1;
};

TEST_F(ListenerPosixTest, AnswersAsOnWindowsAndJoinsStartTheLauncherBesideIt) {
  ASSERT_TRUE(Start());
  struct Case {
    std::string request, reply;
  };
  const Case cases[] = {
      {"GET /ping HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\n", ExpectedReply("HTTP/1.1 200 OK", "pong")},
      {"GET /PING HTTP/1.1\r\n\r\n", ExpectedReply("HTTP/1.1 404 Not Found", "Not Found")},
      {"OPTIONS /join?game=x HTTP/1.1\r\n\r\n", ExpectedReply("HTTP/1.1 204 No Content", "")},
      {"GET /join?game=x HTTP/1.1\r\nSec-Fetch-Mode: no-cors\r\n\r\n", ExpectedReply("HTTP/1.1 403 Forbidden", "Join refused.")},
      {"GET /join?host=192.0.2.7&core=examplecore&game=Puzzle%20Game.gb HTTP/1.1\r\n\r\n",
       ExpectedReply("HTTP/1.1 200 OK", "Launcher started.")},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpExchange(c.request), c.reply) << c.request;
  // A navigation is asked about on the question page, and starts nothing.
  const std::optional<std::string> page =
      HttpExchange("GET /join?game=x HTTP/1.1\r\nSec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: document\r\n\r\n");
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"));

  EXPECT_EQ(WaitForStandin(folder_.ra).argv.at(2), "192.0.2.7");  // kovrin's own tests check the rest
  const std::string uri = "zelv://join?host=192.0.2.7&core=examplecore&game=Puzzle%20Game.gb";
  ASSERT_TRUE(WaitUntil([&] { return Count("RetroArch launched successfully.") == 1; }));
  // kovrin's lines may fall between the listener's later ones.
  for (const std::string& line : Lines{"Calling launcher with URI: " + uri, "argv[0]: kovrin", "argv[1]: " + uri}) {
    EXPECT_EQ(Count(line), 1u) << line;
  }
  const Lines log = Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("Calling"); }),
            1);
}

// A stand-in in kovrin's place records what the listener hands over: the URI alone, the
// base folder, a session of its own and nothing open beyond the standard descriptors.
TEST_F(ListenerPosixTest, TheLauncherGetsTheUriAloneInTheBaseFolderAndOnlyTheOneBesideTheListener) {
  const std::wstring alone = folder_.base + L"/alone";
  CreateFolder(alone);
  WriteBytes(alone + L"/zelv-listener", ReadBytes(ListenerPath()));
  chmod(Narrow(alone + L"/zelv-listener").c_str(), 0755);
  InstallStandin(alone);
  ASSERT_EQ(rename(Narrow(alone + L"/retroarch").c_str(), Narrow(alone + L"/kovrin").c_str()), 0);
  ASSERT_TRUE(Start(alone + L"/zelv-listener"));

  const std::string query = "game=a\"b'c\\d%20e&nickname=$(id)";
  EXPECT_EQ(HttpExchange("GET /join?" + query + " HTTP/1.1\r\n\r\n"), ExpectedReply("HTTP/1.1 200 OK", "Launcher started."));
  const StandinRecord launcher = WaitForStandin(folder_.base);
  EXPECT_EQ(launcher.argv, (Lines{"kovrin", "zelv://join?" + query}));
  EXPECT_EQ(launcher.cwd, base_);
  EXPECT_EQ(launcher.session, "own");
  EXPECT_EQ(launcher.descriptors, "0 1 2");

  // Without a kovrin beside it, none runs: not the one on PATH, nor one in the base folder.
  unlink(Narrow(alone + L"/kovrin").c_str());
  EXPECT_EQ(HttpExchange("GET /join?game=y HTTP/1.1\r\n\r\n"),
            ExpectedReply("HTTP/1.1 500 Internal Server Error", "Failed to start launcher."));
  EXPECT_EQ(Log().back(), "Failed to start kovrin: errno=2 (No such file or directory)");
}

TEST_F(ListenerPosixTest, EndsWithItsLastLinesAndLeavesNoZombie) {
  for (const int signal : {SIGTERM, SIGINT}) {
    unlink((base_ + "/launcher-log.txt").c_str());
    ASSERT_TRUE(Start());
    for (const std::string nick : {"a", "b"}) {
      EXPECT_EQ(HttpExchange("GET /join?game=Puzzle%20Game.gb&nickname=" + nick + " HTTP/1.1\r\n\r\n"),
                ExpectedReply("HTTP/1.1 200 OK", "Launcher started."));
    }
    EXPECT_TRUE(WaitUntil([&] { return Count("RetroArch launched successfully.") == 2 && Children().empty(); }))
        << Children();
    EXPECT_EQ(Stop(signal), 0) << signal;
    const Lines log = Log();
    EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{"Listener stopped", "ZelvListener exiting"})) << signal;
  }

  // Port 8080 held by another program: the log says so, and the listener ends with 1.
  unlink((base_ + "/launcher-log.txt").c_str());
  // As the listener does: its own earlier connections may linger in TIME_WAIT.
  const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), reuse = 1;
  setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(8080);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  EXPECT_FALSE(Start());
  EXPECT_EQ(Stop(0), 1);
  close(holder);
  EXPECT_EQ(Log(), (Lines{"ZelvListener starting", "Listener failed to start",
                          "Port 8080 on 127.0.0.1 is in use (EADDRINUSE 98)", "ZelvListener exiting"}));
}

}  // namespace
