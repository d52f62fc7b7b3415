// Reading the request line and headers of an HTTP request, and the fixed replies. No
// platform calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The listener reads at most this many bytes of a request into a buffer one byte larger.
inline constexpr size_t kMaxRequestBytes = 4095;

struct RequestLine {
  std::string_view line;    // the request up to its first CR LF (or all of it), cut at NUL
  std::string_view method;  // the text before the first blank (the whole line if none)
  std::string_view target;  // between the first and second blank; empty if either is missing
};

// Splits what was received. The views point into received.
RequestLine ParseRequestLine(std::string_view received);

// True once the received bytes hold the end of the header block: an empty line after the
// request line and any header lines, which end in LF, after CR or not.
bool HoldsHeaderEnd(std::string_view received);

// The value of every header field named `name` (ASCII case ignored) in the header block,
// blanks and tabs around it taken away, joined by ", " when there are several; nothing
// when there is none. Only whole lines count, up to the empty line, the first NUL or the
// end of what was received: a line cut short is not read.
std::optional<std::string> HeaderValue(std::string_view received, std::string_view name);

enum class Route { Ping, Join, Answer, Preflight, NotFound };

// "/ping" exactly, anything that begins with "/join", the question page's answer (anything
// that begins with "/consent?"), an OPTIONS preflight (never a join), or not found.
// Case-sensitive.
Route RouteRequest(const RequestLine& request);

// The text after the first '?' of the target, unchanged; "" when there is none.
std::string_view JoinQuery(std::string_view target);

struct Reply {
  std::string_view statusLine;
  std::string_view body;
};

// The fixed replies. launcherStarted matters only for Route::Join; an answer has pages of
// its own.
Reply ReplyFor(Route route, bool launcherStarted);

// Status line, the six fixed headers with Content-Length, an empty line and the body.
std::string FormatResponse(std::string_view statusLine, std::string_view body);
