/*
 * Sends one request to a loopback port over a blocking TCP socket and collects the reply until the
 * peer closes.
 */
#include "support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

std::optional<std::string> HttpExchange(const std::string& request, unsigned long timeoutMs, unsigned short port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // For example, 5000 ms gives 5 s and 0 µs, and 1500 ms gives 1 s and 500000 µs.
  const timeval timeout{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>(timeoutMs % 1000 * 1000)};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);  // a wait per read: enough for a test
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::optional<std::string> reply;
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    std::string received;
    char buffer[8192];
    ssize_t n;
    while ((n = recv(s, buffer, sizeof buffer, 0)) > 0) received.append(buffer, static_cast<size_t>(n));
    // Only a clean close (recv returning 0) gives a reply. A timeout or an error ends the loop
    // with -1, and the bytes received so far are dropped.
    if (n == 0) reply = received;
  }
  close(s);
  return reply;
}
