#include "connection_loop.h"

#include <algorithm>
#include <array>

#include "http_request.h"

namespace {

struct PendingRequest {
  SocketHandle socket = kNoSocket;
  uint64_t acceptedAt = 0;
  size_t received = 0;
  bool headersEnded = false;
  bool peerDone = false;  // closed, reset or failed: nothing more will come
  std::array<char, kMaxRequestBytes + 1> bytes;
};

// A connection whose reply is sent. Closing a socket with unread bytes makes TCP send a
// reset, which can destroy the reply before the client has read it; so what the client
// still sends (headers beyond the buffer, a body) is read and dropped until it closes.
struct DrainingConnection {
  SocketHandle socket = kNoSocket;
  uint64_t answeredAt = 0;
};

struct Connections {
  std::vector<PendingRequest> pending;
  std::vector<DrainingConnection> draining;
};

bool ReadyToAnswer(const PendingRequest& request, uint64_t now) {
  return request.headersEnded || request.peerDone || request.received >= kMaxRequestBytes ||
         now - request.acceptedAt >= kRequestWaitMs;
}

// Takes what has arrived; the request may come in several pieces. It is answered only once
// its headers are whole (or cannot become so), as the headers decide what a join does.
void ReadAvailable(PendingRequest& request, const SocketCalls& calls) {
  const ReadResult got = calls.read(request.socket, request.bytes.data() + request.received,
                                    kMaxRequestBytes - request.received);
  if (got.ended) request.peerDone = true;
  if (got.bytes == 0) return;
  request.received += got.bytes;
  request.headersEnded = HoldsHeaderEnd(std::string_view(request.bytes.data(), request.received));
}

// Reads and drops what has arrived. True once the client has closed (or reset).
bool DiscardAvailable(SocketHandle connection, const SocketCalls& calls) {
  std::array<char, 16384> scratch;
  return calls.read(connection, scratch.data(), scratch.size()).ended;
}

void AcceptWaiting(SocketHandle listener, std::vector<PendingRequest>& pending, const SocketCalls& calls) {
  for (size_t accepted = 0; accepted < kMaxPending; ++accepted) {
    const SocketHandle connection = calls.accept(listener);
    if (connection == kNoSocket) return;
    if (pending.size() >= kMaxPending) {
      calls.close(pending.front().socket);
      pending.erase(pending.begin());
    }
    PendingRequest& request = pending.emplace_back();
    request.socket = connection;
    request.acceptedAt = calls.nowMs();
    // As a rule the request is there already; reading now saves a round through the wait.
    ReadAvailable(request, calls);
  }
}

// After the reply: a client that is done sending is closed at once; any other gets the
// end of the stream after the reply and is emptied until it closes or its time is up.
void Finish(const PendingRequest& request, std::vector<DrainingConnection>& draining, const SocketCalls& calls) {
  if (request.peerDone) {
    calls.close(request.socket);
    return;
  }
  calls.endSending(request.socket);
  if (draining.size() >= kMaxDraining) {
    calls.close(draining.front().socket);
    draining.erase(draining.begin());
  }
  draining.push_back({request.socket, calls.nowMs()});
}

// The listener first, then the pending connections, then the draining ones.
void WaitForReadable(SocketHandle listener, Connections& open, const SocketCalls& calls) {
  std::vector<SocketHandle> sockets{listener};
  for (const PendingRequest& request : open.pending) sockets.push_back(request.socket);
  for (const DrainingConnection& connection : open.draining) sockets.push_back(connection.socket);
  uint64_t waitMs = kPollMs;
  if (!open.pending.empty()) {
    const uint64_t age = calls.nowMs() - open.pending.front().acceptedAt;
    waitMs = std::min(waitMs, age >= kRequestWaitMs ? 0 : kRequestWaitMs - age);
  }
  std::vector<bool> readable(sockets.size(), false);
  calls.wait(sockets, waitMs, readable);

  for (size_t i = 0; i < open.pending.size(); ++i) {
    if (readable[1 + i]) ReadAvailable(open.pending[i], calls);
  }
  const size_t firstDraining = 1 + open.pending.size();
  size_t index = 0;
  std::erase_if(open.draining, [&](const DrainingConnection& connection) {
    if (!readable[firstDraining + index++] || !DiscardAvailable(connection.socket, calls)) return false;
    calls.close(connection.socket);
    return true;
  });
  if (readable[0]) AcceptWaiting(listener, open.pending, calls);
}

}  // namespace

void ServeConnections(SocketHandle listener, const std::atomic<bool>& running, const SocketCalls& calls) {
  Connections open;
  open.pending.reserve(kMaxPending);
  open.draining.reserve(kMaxDraining);
  while (running) {
    WaitForReadable(listener, open, calls);

    const uint64_t now = calls.nowMs();
    std::erase_if(open.draining, [&](const DrainingConnection& connection) {
      if (now - connection.answeredAt < kDrainMs) return false;
      calls.close(connection.socket);
      return true;
    });
    for (size_t i = 0; i < open.pending.size();) {
      PendingRequest& request = open.pending[i];
      if (!ReadyToAnswer(request, now)) {
        ++i;
        continue;
      }
      if (request.received > 0) {
        request.bytes[request.received] = '\0';
        calls.send(request.socket, calls.answer(std::string_view(request.bytes.data(), request.received)));
        Finish(request, open.draining, calls);
      } else {
        calls.close(request.socket);
      }
      open.pending.erase(open.pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const PendingRequest& request : open.pending) calls.close(request.socket);
  for (const DrainingConnection& connection : open.draining) calls.close(connection.socket);
}
