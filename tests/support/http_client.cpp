/*
 * Builds the exact reply bytes the listener should send, so tests can compare whole replies.
 * Content-Length counts the body's bytes, for example 4 for "pong".
 */
#include "support/http_client.h"

std::string ExpectedReply(const std::string& statusLine, const std::string& body) {
  return statusLine +
         "\r\n"
         "Content-Type: text/plain\r\n"
         "Access-Control-Allow-Origin: *\r\n"
         "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
         "Access-Control-Allow-Headers: Content-Type\r\n"
         "Connection: close\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}
