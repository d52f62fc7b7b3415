#include "http_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/random.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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

int Descriptor(SocketHandle socket) { return static_cast<int>(socket); }

uint64_t NowMs() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

// A question's ticket from the system's random source, so that no one can answer a question
// whose page they have not seen. Should that source fail, the clock still ties the answer to
// its question; that the answer comes from the listener's own page is checked apart.
uint64_t NewTicket() {
  uint64_t ticket = 0;
  if (getrandom(&ticket, sizeof ticket, 0) != sizeof ticket) ticket = NowMs() * 0x9E3779B97F4A7C15u;
  return ticket;
}

// What the loop keeps beyond its connections: the signals that stop it or tell of an ended
// launcher, the launchers and questions, and whether accept is short of descriptors.
struct PosixServer {
  int signals = -1;
  bool shortOfDescriptors = false;
  LauncherStarts launchers;
  JoinQuestions questions;
};

SocketHandle Accept(PosixServer& server, SocketHandle listener) {
  for (;;) {
    const int connection = g_listenCalls.accept(Descriptor(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
      server.shortOfDescriptors = false;
      return static_cast<SocketHandle>(connection);
    }
    const int error = errno;
    if (error == EINTR || error == ECONNABORTED) continue;  // the next one may be fine
    if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
      // The connection stays in the backlog; it is tried again each round, not at once.
      if (!server.shortOfDescriptors) {
        WriteLog("Connections wait: no file descriptor left for them (errno=" + std::to_string(error) + ", " +
                 strerrordesc_np(error) + ")");
      }
      server.shortOfDescriptors = true;
    }
    return kNoSocket;
  }
}

ReadResult Receive(SocketHandle connection, char* into, size_t room) {
  for (;;) {
    const ssize_t got = g_listenCalls.recv(Descriptor(connection), into, room, 0);
    if (got > 0) return {static_cast<size_t>(got), false};
    if (got < 0 && errno == EINTR) continue;
    return {0, got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)};
  }
}

// The whole reply, through short writes and interruptions; a full socket buffer gets the
// time a client has to send its request. MSG_NOSIGNAL: a client that has gone must not end
// the listener with SIGPIPE.
void SendAll(SocketHandle connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = g_listenCalls.send(Descriptor(connection), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    pollfd writable{Descriptor(connection), POLLOUT, 0};
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && poll(&writable, 1, kRequestWaitMs) > 0) continue;
    return;
  }
}

// SIGTERM and SIGINT stop the server; SIGCHLD says that a launcher ended, to be reaped.
void TakeSignals(PosixServer& server) {
  signalfd_siginfo signal{};
  while (read(server.signals, &signal, sizeof signal) == sizeof signal) {
    if (signal.ssi_signo == SIGCHLD) {
      ForgetEndedLaunchers(server.launchers);
    } else {
      g_running = false;
    }
  }
}

void WaitReadable(PosixServer& server, std::span<const SocketHandle> sockets, uint64_t waitMs,
                  std::vector<bool>& readable) {
  std::vector<pollfd> polled{{server.signals, POLLIN, 0}};
  for (const SocketHandle socket : sockets) polled.push_back({Descriptor(socket), POLLIN, 0});
  // Short of descriptors, the listener would be ready at once, round after round: it is left
  // out, and accept is tried once the wait is over.
  if (server.shortOfDescriptors) polled[1].fd = -1;
  if (poll(polled.data(), polled.size(), static_cast<int>(waitMs)) > 0) {
    if (polled[0].revents != 0) TakeSignals(server);
    for (size_t i = 0; i < sockets.size(); ++i) readable[i] = (polled[1 + i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }
  if (server.shortOfDescriptors) readable[0] = true;
}

}  // namespace

ListenCalls SetListenCallsForTesting(const ListenCalls& calls) { return std::exchange(g_listenCalls, calls); }

ListeningSocket OpenListeningSocket(uint16_t port) {
  ListeningSocket result;
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (listener < 0) {
    result.failedStep = "socket";
    result.error = errno;
    return result;
  }
  // On Linux this only lets the port be bound again while connections of a listener that
  // just stopped linger in TIME_WAIT; a socket that listens on it still keeps it.
  const int reuse = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (g_listenCalls.bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    result.failedStep = "bind";
  } else if (listen(listener, SOMAXCONN) != 0) {
    result.failedStep = "listen";
  } else {
    result.socket = static_cast<SocketHandle>(listener);
    return result;
  }
  result.error = errno;
  close(listener);
  return result;
}

void Serve(SocketHandle listener) {
  PosixServer server;
  // Signals come as data to the loop's wait, so that a stop is taken between two
  // connections and nothing runs in a signal handler.
  sigset_t signals, previous;
  sigemptyset(&signals);
  for (const int signal : {SIGTERM, SIGINT, SIGCHLD}) sigaddset(&signals, signal);
  // Should signalfd fail, the signals keep their default action: they end the listener
  // without its last lines, but they end it.
  server.signals = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  pthread_sigmask(SIG_BLOCK, server.signals >= 0 ? &signals : nullptr, &previous);

  const ServerCalls handler{
      [](std::string_view line) { WriteLog(line); },
      [&](std::string_view query) { return StartLauncher(server.launchers, query); },
      &NewTicket,
  };
  const SocketCalls sockets{
      [&](SocketHandle listening) { return Accept(server, listening); },
      &Receive,
      &SendAll,
      [](SocketHandle connection) { shutdown(Descriptor(connection), SHUT_WR); },
      [](SocketHandle connection) { close(Descriptor(connection)); },
      [&](std::span<const SocketHandle> polled, uint64_t waitMs, std::vector<bool>& readable) {
        WaitReadable(server, polled, waitMs, readable);
      },
      &NowMs,
      [&](std::string_view received) { return HandleRequest(received, server.questions, NowMs(), handler); },
  };
  ServeConnections(listener, g_running, sockets);

  if (server.signals >= 0) close(server.signals);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void RunHttpServer(ListenOutcome& outcome) {
  const ListeningSocket opened = OpenListeningSocket(kListenPort);
  if (opened.socket == kNoSocket) {
    WriteLog("Listener failed to start");
    WriteLog(DescribeListenErrno(opened.failedStep, opened.error, strerrordesc_np(opened.error)));
    outcome.Tell(false);
    return;
  }
  WriteLog("Listening on http://localhost:8080");
  outcome.Tell(true);

  Serve(opened.socket);

  close(Descriptor(opened.socket));
  WriteLog("Listener stopped");
}
