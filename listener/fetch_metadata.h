// What kind of browser request a /join is, read from the Fetch Metadata headers that
// browsers add to every request, and whether that may start a join. No platform calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct FetchMetadata {
  std::optional<std::string> site;  // Sec-Fetch-Site: cross-site, same-site, same-origin, none
  std::optional<std::string> mode;  // Sec-Fetch-Mode: cors, navigate, no-cors, same-origin, websocket
  std::optional<std::string> dest;  // Sec-Fetch-Dest: empty, document, iframe, image, script, …
  bool complete = false;            // the header block ended within the bytes read
};

// The three headers from a request as received (its first kMaxRequestBytes at most).
FetchMetadata ReadFetchMetadata(std::string_view received);

enum class JoinVerdict {
  Join,    // at once: a page's script (which the browser gates), or no browser at all
  Ask,     // only once the player has said yes on the listener's own page
  Refuse,  // never
};

struct JoinJudgement {
  JoinVerdict verdict = JoinVerdict::Refuse;
  std::string_view reason;  // why it is asked about or refused, for the log; "" for Join
};

// Header values are compared exactly, as the browsers send them (lower case); a value the
// rule does not know never joins at once. Headers cut off at the end of what was read
// never join at once either: the part not read could have said otherwise.
JoinJudgement JudgeJoin(const FetchMetadata& metadata);

// "Sec-Fetch-Site: cross-site, Sec-Fetch-Mode: navigate, Sec-Fetch-Dest: document" for the
// log: "-" for a header that is missing, each value cut to its first 40 bytes.
std::string DescribeFetchMetadata(const FetchMetadata& metadata);
