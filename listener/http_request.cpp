/*
 * Reads the parts of a request that the server acts on and builds its plain-text replies.
 * ParseRequestLine returns views into the received bytes; RouteRequest sorts those views into a
 * Route, and JoinQuery cuts the query out of the target. HeaderValue reads header fields from the
 * same bytes. ReplyFor picks a fixed status and body, and FormatResponse wraps them in the shared
 * headers. Nothing here keeps state between requests.
 */
#include "http_request.h"

#include "ascii_case.h"

RequestLine ParseRequestLine(std::string_view received) {
  RequestLine request;
  // Everything after a NUL is ignored, so a request holding one is read as if it ended there.
  const size_t nul = received.find('\0');
  if (nul != std::string_view::npos) received = received.substr(0, nul);
  const size_t crlf = received.find("\r\n");
  request.line = (crlf == std::string_view::npos) ? received : received.substr(0, crlf);

  // For "GET /ping HTTP/1.1" the blanks are at 3 and 9, which gives method "GET" and target
  // "/ping"; "GET /ping" alone leaves the target empty.
  const size_t first = request.line.find(' ');
  request.method = request.line.substr(0, first);
  if (first != std::string_view::npos) {
    const size_t second = request.line.find(' ', first + 1);
    if (second != std::string_view::npos)
      request.target = request.line.substr(first + 1, second - first - 1);
  }
  return request;
}

bool HoldsHeaderEnd(std::string_view received) {
  return received.find("\n\n") != std::string_view::npos || received.find("\n\r\n") != std::string_view::npos;
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::string> HeaderValue(std::string_view received, std::string_view name) {
  received = received.substr(0, received.find('\0'));
  std::optional<std::string> value;
  // Header lines begin after the first LF; received bytes without one have no header block, and
  // the loop never runs.
  size_t end = received.find('\n');  // of the request line
  while (end != std::string_view::npos) {
    const size_t start = end + 1;
    end = received.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view line = received.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) break;
    const size_t colon = line.find(':');
    // A line without a colon is skipped, not taken as the end of the block.
    if (colon == std::string_view::npos || !EqualIgnoringAsciiCase(line.substr(0, colon), name)) continue;
    const std::string_view field = TrimBlanks(line.substr(colon + 1));
    // Repeated fields are joined in the order received: two lines with values "a" and "b" give "a,
    // b".
    if (value) {
      *value += ", ";
      *value += field;
    } else {
      value.emplace(field);
    }
  }
  return value;
}

Route RouteRequest(const RequestLine& request) {
  // A browser's preflight asks whether the real request may follow; answering it must
  // not start a launcher, or one click would start two.
  if (request.method == "OPTIONS") return Route::Preflight;
  if (request.target == "/ping") return Route::Ping;
  if (request.target.starts_with("/join")) return Route::Join;
  if (request.target.starts_with("/consent?")) return Route::Answer;
  return Route::NotFound;
}

std::string_view JoinQuery(std::string_view target) {
  const size_t mark = target.find('?');
  // For "/join?host=a?b" this gives "host=a?b": only the first '?' splits.
  return (mark == std::string_view::npos) ? std::string_view{} : target.substr(mark + 1);
}

Reply ReplyFor(Route route, bool launcherStarted) {
  switch (route) {
    case Route::Ping:
      return {"HTTP/1.1 200 OK", "pong"};
    case Route::Join:
      return launcherStarted ? Reply{"HTTP/1.1 200 OK", "Launcher started."}
                             : Reply{"HTTP/1.1 500 Internal Server Error", "Failed to start launcher."};
    case Route::Preflight:
      return {"HTTP/1.1 204 No Content", ""};
    case Route::Answer:
    case Route::NotFound:
      break;
  }
  // An answer that reaches ReplyFor gets the same 404 as an unknown target.
  return {"HTTP/1.1 404 Not Found", "Not Found"};
}

std::string FormatResponse(std::string_view statusLine, std::string_view body) {
  std::string response;
  // The 200 spare bytes are meant to hold the fixed header text and the length digits, so the
  // appends seldom have to grow the string.
  response.reserve(statusLine.size() + body.size() + 200);
  response += statusLine;
  response +=
      "\r\n"
      "Content-Type: text/plain\r\n"
      "Access-Control-Allow-Origin: *\r\n"
      "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n"
      "Access-Control-Allow-Headers: Content-Type\r\n"
      "Connection: close\r\n"
      "Content-Length: ";
  // The length is the body's byte count, not its character count, as Content-Length requires.
  response += std::to_string(body.size());
  response += "\r\n\r\n";
  response += body;
  return response;
}
