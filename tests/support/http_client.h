// Talking HTTP to the listener on 127.0.0.1 in tests; each platform's in
// http_client_<platform>.cpp.
#pragma once

#include <optional>
#include <string>

// Connects to 127.0.0.1:port, sends the request, and returns the whole reply; nothing when
// the connection failed or did not close in time.
std::optional<std::string> HttpExchange(const std::string& request, unsigned long timeoutMs = 5000,
                                        unsigned short port = 8080);

// The exact reply the listener sends for a status line and body.
std::string ExpectedReply(const std::string& statusLine, const std::string& body);
