// How the server thread serves its connections, the same on every platform: each platform
// hands in its socket calls. No platform calls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A socket as the platform names it, widened: a SOCKET, or a descriptor. The invalid one is
// the same on both (INVALID_SOCKET, and -1 widened).
using SocketHandle = uintptr_t;
inline constexpr SocketHandle kNoSocket = ~SocketHandle{0};

// The longest the server waits before it looks at g_running again.
inline constexpr uint64_t kPollMs = 30;
// How long a client may take, from accept, to send its request line and headers.
inline constexpr uint64_t kRequestWaitMs = 1000;
// Connections still sending their request; past this, the oldest is dropped. Keeps a page
// that opens many silent connections from holding the server.
inline constexpr size_t kMaxPending = 32;
// How long, after its reply, a connection is read and emptied before it is closed.
inline constexpr uint64_t kDrainMs = 1000;
// Answered connections being emptied; past this, the oldest is closed, so clients that
// never close cannot take the places of new requests.
inline constexpr size_t kMaxDraining = 16;

// What one read gave: bytes, or none yet, or the end (closed, reset or failed).
struct ReadResult {
  size_t bytes = 0;
  bool ended = false;
};

struct SocketCalls {
  // The next connection waiting on the listener, or kNoSocket when there is none to take.
  std::function<SocketHandle(SocketHandle listener)> accept;
  std::function<ReadResult(SocketHandle connection, char* into, size_t room)> read;
  // Sends the whole reply as far as the peer takes it; a failure ends nothing.
  std::function<void(SocketHandle connection, std::string_view bytes)> send;
  std::function<void(SocketHandle connection)> endSending;
  std::function<void(SocketHandle connection)> close;
  // Waits at most waitMs for something to read on any of sockets; readable[i] tells for
  // sockets[i]. May return sooner, with nothing readable.
  std::function<void(std::span<const SocketHandle> sockets, uint64_t waitMs, std::vector<bool>& readable)> wait;
  std::function<uint64_t()> nowMs;
  // The whole reply to the request received.
  std::function<std::string(std::string_view received)> answer;
};

// Serves the listening socket until running becomes false, one thread for every
// connection: it waits on the listener, on the connections whose request is still arriving
// and on those being emptied after their reply. Each request is answered, in accept order,
// once its headers have ended, its bytes fill the 4095-byte buffer, its sender stops, or its
// second is up. A connection that sent nothing is closed without a reply. The connections
// still open at the end are closed; the listener is the caller's.
void ServeConnections(SocketHandle listener, const std::atomic<bool>& running, const SocketCalls& calls);
