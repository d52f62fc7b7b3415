#include "http_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which brings windows.h.
#include <bcrypt.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "http_handler.h"
#include "http_server_testing.h"
#include "join_endpoint.h"
#include "listen_error.h"
#include "log.h"

std::atomic<bool> g_running{true};

namespace {

ListenCalls g_listenCalls;

// Every connection and the listening socket go into one fd_set.
static_assert(kMaxPending + kMaxDraining + 1 <= FD_SETSIZE);

// A question's ticket from the system's random source, so that no one can answer a question
// whose page they have not seen. Should that source fail, the tick count still ties the
// answer to its question; that the answer comes from the listener's own page is checked
// apart from the ticket.
uint64_t NewTicket() {
  uint64_t ticket = 0;
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&ticket), sizeof ticket, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    ticket = GetTickCount64() * 0x9E3779B97F4A7C15u;
  return ticket;
}

ReadResult Receive(SocketHandle connection, char* into, size_t room) {
  const int got = recv(connection, into, static_cast<int>(room), 0);
  if (got > 0) return {static_cast<size_t>(got), false};
  return {0, got == 0 || WSAGetLastError() != WSAEWOULDBLOCK};
}

void WaitReadable(std::span<const SocketHandle> sockets, uint64_t waitMs, std::vector<bool>& readable) {
  fd_set ready;
  FD_ZERO(&ready);
  for (const SocketHandle socket : sockets) FD_SET(socket, &ready);
  timeval timeout{0, static_cast<long>(waitMs * 1000)};
  if (select(0, &ready, nullptr, nullptr, &timeout) <= 0) return;
  for (size_t i = 0; i < sockets.size(); ++i) readable[i] = FD_ISSET(sockets[i], &ready) != 0;
}

}  // namespace

ListenCalls SetListenCallsForTesting(const ListenCalls& calls) { return std::exchange(g_listenCalls, calls); }

ListeningSocket OpenListeningSocket(uint16_t port) {
  ListeningSocket result;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) {
    result.failedStep = "socket";
    result.error = WSAGetLastError();
    return result;
  }
  u_long nonBlocking = 1;
  ioctlsocket(listener, FIONBIO, &nonBlocking);
  // Without this, another program could bind the same address with SO_REUSEADDR and
  // receive the joins, passwords included. A failure here still leaves bind to decide.
  BOOL exclusive = TRUE;
  setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
             sizeof exclusive);

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (g_listenCalls.bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
    result.failedStep = "bind";
  } else if (listen(listener, SOMAXCONN) == SOCKET_ERROR) {
    result.failedStep = "listen";
  } else {
    result.socket = listener;
    return result;
  }
  result.error = WSAGetLastError();  // before closesocket, which may set its own
  closesocket(listener);
  return result;
}

void Serve(SocketHandle listener) {
  LauncherStarts launchers;
  JoinQuestions questions;
  const ServerCalls server{
      [](std::string_view line) { WriteLog(line); },
      [&](std::string_view query) { return StartLauncher(launchers, query); },
      &NewTicket,
  };
  const SocketCalls sockets{
      [](SocketHandle listening) -> SocketHandle { return accept(listening, nullptr, nullptr); },
      &Receive,
      [](SocketHandle connection, std::string_view bytes) {
        send(connection, bytes.data(), static_cast<int>(bytes.size()), 0);
      },
      [](SocketHandle connection) { shutdown(connection, SD_SEND); },
      [](SocketHandle connection) { closesocket(connection); },
      &WaitReadable,
      [] { return static_cast<uint64_t>(GetTickCount64()); },
      [&](std::string_view received) { return HandleRequest(received, questions, GetTickCount64(), server); },
  };
  ServeConnections(listener, g_running, sockets);
}

void RunHttpServer(ListenOutcome& outcome) {
  WSADATA winsock;
  const int startup = WSAStartup(MAKEWORD(2, 2), &winsock);
  ListeningSocket opened{kNoSocket, "WSAStartup", startup};
  if (startup == 0) opened = OpenListeningSocket(kListenPort);
  if (opened.socket == kNoSocket) {
    WriteLog("Listener failed to start");
    WriteLog(DescribeListenError(opened.failedStep, opened.error));
    if (startup == 0) WSACleanup();
    outcome.Tell(false);
    return;
  }
  WriteLog("Listening on http://localhost:8080");
  outcome.Tell(true);

  Serve(opened.socket);

  closesocket(opened.socket);
  WSACleanup();
  WriteLog("Listener stopped");
}
