#include "http_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "http_server_testing.h"
#include "support/calls_guard.h"
#include "support/http_client.h"
#include "support/test_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// bind(2) as Linux fails it: a port in use, one a security policy forbids, an address this
// machine does not have.
int g_bindError = 0;
int FailingBind(int, const sockaddr*, socklen_t) noexcept {
  errno = g_bindError;
  return -1;
}

// Every other call interrupted by a signal before it did anything (EINTR); sends that take
// 7 bytes at a time.
int g_calls = 0, g_interrupted = 0;
bool Interrupt() {
  if (g_calls++ % 2 != 0) return false;
  ++g_interrupted;
  errno = EINTR;
  return true;
}
int AcceptInterrupted(int socket, sockaddr* address, socklen_t* length, int flags) noexcept {
  return Interrupt() ? -1 : accept4(socket, address, length, flags);
}
ssize_t RecvInterrupted(int socket, void* into, size_t room, int flags) noexcept {
  return Interrupt() ? -1 : recv(socket, into, room, flags);
}
ssize_t SendInterruptedAndShort(int socket, const void* bytes, size_t size, int flags) noexcept {
  return Interrupt() ? -1 : send(socket, bytes, std::min<size_t>(size, 7), flags);
}

// accept4(2) while the process has no descriptor left (EMFILE), until g_shortUntil.
Clock::time_point g_shortUntil;
int g_acceptsWhileShort = 0;
int AcceptShortOfDescriptors(int socket, sockaddr* address, socklen_t* length, int flags) noexcept {
  if (Clock::now() >= g_shortUntil) return accept4(socket, address, length, flags);
  ++g_acceptsWhileShort;
  errno = EMFILE;
  return -1;
}

sockaddr_in BoundAddress(SocketHandle socket) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&bound), &length);
  return bound;
}

class HttpServerPosixTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestFolder(L"server");
    ASSERT_EQ(chdir(Narrow(folder_).c_str()), 0);
    g_calls = g_interrupted = 0;
  }
  void TearDown() override {
    Stop();
    EXPECT_EQ(fchdir(saved_), 0);
    close(saved_);
    RemoveTree(folder_);
  }

  // Serves a free loopback port on a thread of its own; its number.
  uint16_t StartServing() {
    listener_ = OpenListeningSocket(0).socket;
    g_running = true;
    server_ = std::thread([this] { Serve(listener_); });
    return ntohs(BoundAddress(listener_).sin_port);
  }
  void Stop() {
    if (!server_.joinable()) return;
    g_running = false;
    server_.join();
    close(static_cast<int>(listener_));
  }

  const int saved_ = open(".", O_RDONLY | O_CLOEXEC);
  std::wstring folder_;
  SocketHandle listener_ = kNoSocket;
  std::thread server_;
};

TEST_F(HttpServerPosixTest, ListensOnLoopbackAloneWithoutLeaking) {
  const ListeningSocket opened = OpenListeningSocket(0);
  ASSERT_NE(opened.socket, kNoSocket);
  EXPECT_EQ(BoundAddress(opened.socket).sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_TRUE(fcntl(static_cast<int>(opened.socket), F_GETFD) & FD_CLOEXEC);
  // With the same options, a second socket cannot take the port while this one listens.
  EXPECT_EQ(OpenListeningSocket(ntohs(BoundAddress(opened.socket).sin_port)).error, EADDRINUSE);
  close(static_cast<int>(opened.socket));
}

TEST_F(HttpServerPosixTest, PortThatCannotBeOpenedIsExplainedInTheLog) {
  const std::pair<int, std::string> cases[] = {
      {EADDRINUSE, "Port 8080 on 127.0.0.1 is in use (EADDRINUSE 98)"},
      {EACCES, "Port 8080 on 127.0.0.1 is not allowed to this program (EACCES 13): a security policy forbids it, "
               "or sysctl net.ipv4.ip_unprivileged_port_start is above 8080"},
      {EADDRNOTAVAIL, "Port 8080 on 127.0.0.1 could not be opened: bind failed with errno 99 "
                      "(Cannot assign requested address)"}};
  const CallsGuard fake(SetListenCallsForTesting, {.bind = &FailingBind});
  for (const auto& [error, line] : cases) {
    g_bindError = error;
    unlink("launcher-log.txt");
    ListenOutcome outcome;
    RunHttpServer(outcome);
    EXPECT_FALSE(outcome.Wait()) << error;
    EXPECT_EQ(ReadLogMessages(folder_), (std::vector<std::string>{"Listener failed to start", line}));
  }
}

// The question page is some kilobytes: hundreds of 7-byte sends, half of them interrupted.
TEST_F(HttpServerPosixTest, InterruptedAndShortCallsStillGiveTheWholeReply) {
  const CallsGuard fake(SetListenCallsForTesting, {.accept = &AcceptInterrupted,
                                                   .recv = &RecvInterrupted,
                                                   .send = &SendInterruptedAndShort});
  const uint16_t port = StartServing();
  EXPECT_EQ(HttpExchange("GET /ping HTTP/1.1\r\n\r\n", 5000, port), ExpectedReply("HTTP/1.1 200 OK", "pong"));
  const std::optional<std::string> page =
      HttpExchange("GET /join?game=x HTTP/1.1\r\nSec-Fetch-Mode: navigate\r\n\r\n", 5000, port);
  EXPECT_TRUE(page && page->starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html") && page->ends_with("</html>\n"));
  EXPECT_GT(g_interrupted, 100);
}

TEST_F(HttpServerPosixTest, AcceptShortOfDescriptorsRetriesEachRoundAndSaysSoOnce) {
  g_shortUntil = Clock::now() + std::chrono::milliseconds(300);
  const CallsGuard fake(SetListenCallsForTesting, {.accept = &AcceptShortOfDescriptors});
  const uint16_t port = StartServing();
  EXPECT_EQ(HttpExchange("GET /ping HTTP/1.1\r\n\r\n", 5000, port), ExpectedReply("HTTP/1.1 200 OK", "pong"));
  // About one try per 30 ms round, not a loop that spins on a listener always ready.
  EXPECT_GE(g_acceptsWhileShort, 3);
  EXPECT_LE(g_acceptsWhileShort, 20);
  Stop();
  EXPECT_EQ(ReadLogMessages(folder_),
            (std::vector<std::string>{"Connections wait: no file descriptor left for them (errno=24, Too many open files)",
                                      "Request: GET /ping HTTP/1.1"}));
}

}  // namespace
