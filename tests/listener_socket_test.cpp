/*
 * Tests the server's listening socket and how a failed start is reported in the log. The first
 * test opens a listener on port 0 and checks it through getsockopt, getsockname and accept: it
 * holds SO_EXCLUSIVEADDRUSE, is bound to loopback, does not block, and keeps a second open of its
 * port from succeeding. The second test routes bind to a fake through a CallsGuard. It then runs
 * RunHttpServer from a scratch folder once per Winsock error code and compares the two lines
 * written to that folder's log.
 */
#include "http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "http_server_testing.h"
#include "support/call_fakes_win32.h"
#include "support/http_client_win32.h"
#include "support/test_files.h"

namespace {

TEST(OpenListeningSocketTest, HoldsTheAddressExclusivelyAndDoesNotBlock) {
  StartWinsock();
  // Port 0 lets the system pick a free port; getsockname reads it back below so the second open
  // targets the same one.
  const SOCKET listener = OpenListeningSocket(0).socket;
  ASSERT_NE(listener, INVALID_SOCKET);
  BOOL exclusive = FALSE;
  int size = sizeof exclusive;
  ASSERT_EQ(getsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&exclusive), &size), 0);
  EXPECT_TRUE(exclusive);

  sockaddr_in bound{};
  int length = sizeof bound;
  getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
  EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(accept(listener, nullptr, nullptr), INVALID_SOCKET);  // non-blocking: nobody waits
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // ntohs turns the bound port from network order into the host-order number passed here.
  EXPECT_EQ(OpenListeningSocket(ntohs(bound.sin_port)).socket, INVALID_SOCKET);  // taken
  closesocket(listener);
}

// What bind reports on Windows for a port in use, for one in an excluded range or held on
// every address with SO_EXCLUSIVEADDRUSE (WSAEACCES), and for want of buffers (its docs).
int g_bindError = 0;
// Ignores its arguments and fails every bind with the g_bindError the running case set, so each
// case takes the same path with a different code.
int WSAAPI FailingBind(SOCKET, const sockaddr*, int) {
  WSASetLastError(g_bindError);
  return SOCKET_ERROR;
}

TEST(RunHttpServerTest, PortThatCannotBeOpenedIsExplainedInTheLog) {
  const std::pair<int, std::string> cases[] = {
      {WSAEADDRINUSE, "Port 8080 on 127.0.0.1 is in use (WSAEADDRINUSE 10048)"},
      {WSAEACCES, "Port 8080 is reserved by Windows or held exclusively by another program (WSAEACCES 10013): "
                  "see netsh interface ipv4 show excludedportrange protocol=tcp"},
      {WSAENOBUFS, "Port 8080 on 127.0.0.1 could not be opened: bind failed with Winsock error 10055"}};
  const std::wstring folder = MakeTestFolder(L"listen-error");
  wchar_t saved[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, saved);
  // FailingBind is handed to SetListenCallsForTesting through the guard, so every case below fails
  // at bind.
  const CallsGuard fake(SetListenCallsForTesting, {&FailingBind});
  for (const auto& [error, line] : cases) {
    g_bindError = error;
    // Deleting the log first leaves ReadLogMessages only the lines of this case.
    DeleteFileW((folder + L"\\launcher-log.txt").c_str());
    // The log is read from the scratch folder, so the server runs with it current; the saved
    // folder is restored right after the call, before any check.
    SetCurrentDirectoryW(folder.c_str());
    ListenOutcome outcome;
    RunHttpServer(outcome);
    SetCurrentDirectoryW(saved);
    // Wait is expected to report false for each error; the code is streamed so a failing case is
    // named.
    EXPECT_FALSE(outcome.Wait()) << error;
    EXPECT_EQ(ReadLogMessages(folder), (std::vector<std::string>{"Listener failed to start", line}));
  }
  RemoveTree(folder);
}

}  // namespace
