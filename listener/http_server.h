// The loopback HTTP server: on Windows it runs on the listener's second thread, on POSIX
// on the main thread, which it also stops on SIGTERM and SIGINT.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "connection_loop.h"

// True while the server is to keep serving; the window thread clears it to stop (on POSIX
// the server itself, on SIGTERM or SIGINT).
extern std::atomic<bool> g_running;

inline constexpr uint16_t kListenPort = 8080;

// Whether the server listens: told once by the server thread, as soon as it knows, to the
// window thread, whose tray tip says so.
struct ListenOutcome {
  void Tell(bool listening) {
    {
      const std::lock_guard lock(mutex_);
      known_ = true;
      listening_ = listening;
    }
    told_.notify_all();
  }
  bool Wait() {  // until told
    std::unique_lock lock(mutex_);
    told_.wait(lock, [this] { return known_; });
    return listening_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable told_;
  bool known_ = false;
  bool listening_ = false;
};

// Serves 127.0.0.1:8080 one connection at a time until g_running becomes false. Tells
// `outcome` whether it listens; returns at once, after its log lines, when it cannot listen.
void RunHttpServer(ListenOutcome& outcome);

struct ListeningSocket {
  SocketHandle socket = kNoSocket;
  const char* failedStep = "";  // "socket", "bind" or "listen" when socket is kNoSocket
  int error = 0;                // the system's error of that step (Winsock's, or errno)
};

// A non-blocking TCP socket that holds 127.0.0.1:port and listens, or the step that failed.
// Port 0 takes any free port (for tests).
ListeningSocket OpenListeningSocket(uint16_t port);

// RunHttpServer's loop on a socket that listens, until g_running becomes false; the socket
// stays open.
void Serve(SocketHandle listener);
