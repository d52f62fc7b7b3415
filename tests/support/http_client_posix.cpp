#include "support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

std::optional<std::string> HttpExchange(const std::string& request, unsigned long timeoutMs, unsigned short port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::optional<std::string> reply;
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string received;
    for (pollfd readable{s, POLLIN, 0}; std::chrono::steady_clock::now() < deadline;) {
      if (poll(&readable, 1, 50) <= 0) continue;
      char buffer[8192];
      const ssize_t n = recv(s, buffer, sizeof buffer, 0);
      if (n <= 0) {
        reply = received;
        break;
      }
      received.append(buffer, static_cast<size_t>(n));
    }
  }
  close(s);
  return reply;
}
