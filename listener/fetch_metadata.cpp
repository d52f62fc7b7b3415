#include "fetch_metadata.h"

#include <algorithm>
#include <iterator>

#include "http_request.h"

namespace {

// Destinations of a document the browser shows: a tab or window of its own, or a frame.
constexpr std::string_view kDocumentDests[] = {"document", "iframe", "frame", "embed", "object", "fencedframe"};

constexpr std::string_view kOpenedAsPage = "the browser opened it as a page or in a frame, not a page's script";
constexpr std::string_view kCutShort = "its headers did not all arrive within the 4095 bytes read";
constexpr std::string_view kNoCors =
    "a no-cors request (an image, script, style, beacon or no-cors fetch), not a page's script";
constexpr std::string_view kOtherRequest = "a browser request of another kind than a page's script";

constexpr size_t kShownValueBytes = 40;

bool IsDocumentDest(const std::optional<std::string>& dest) {
  return dest && std::find(std::begin(kDocumentDests), std::end(kDocumentDests), *dest) != std::end(kDocumentDests);
}

void Describe(std::string& text, std::string_view name, const std::optional<std::string>& value) {
  if (!text.empty()) text += ", ";
  text += name;
  text += ": ";
  if (!value) {
    text += '-';
  } else if (value->size() > kShownValueBytes) {
    text += std::string_view(*value).substr(0, kShownValueBytes);
    text += "...";
  } else {
    text += *value;
  }
}

}  // namespace

FetchMetadata ReadFetchMetadata(std::string_view received) {
  FetchMetadata metadata;
  metadata.site = HeaderValue(received, "Sec-Fetch-Site");
  metadata.mode = HeaderValue(received, "Sec-Fetch-Mode");
  metadata.dest = HeaderValue(received, "Sec-Fetch-Dest");
  metadata.complete = HoldsHeaderEnd(received.substr(0, received.find('\0')));
  return metadata;
}

JoinJudgement JudgeJoin(const FetchMetadata& metadata) {
  const std::optional<std::string>& mode = metadata.mode;
  const std::optional<std::string>& dest = metadata.dest;
  // A link, location.href, window.open, a form or a frame: the browser lets any page do
  // these without asking the player, so the player is asked here.
  if (mode == "navigate" || IsDocumentDest(dest)) return {JoinVerdict::Ask, kOpenedAsPage};
  if (mode == "no-cors") return {JoinVerdict::Refuse, kNoCors};
  // A page's fetch or XMLHttpRequest is cors with an empty destination; every other mode
  // and destination (a worker, a font, a websocket, a value to come) is something else.
  if ((mode && *mode != "cors") || (dest && *dest != "empty")) return {JoinVerdict::Refuse, kOtherRequest};
  if (!metadata.complete) return {JoinVerdict::Ask, kCutShort};
  // Browsers send the three together; a site without a mode is no browser we know.
  if (!mode && (dest || metadata.site)) return {JoinVerdict::Refuse, kOtherRequest};
  return {JoinVerdict::Join, {}};
}

std::string DescribeFetchMetadata(const FetchMetadata& metadata) {
  std::string text;
  Describe(text, "Sec-Fetch-Site", metadata.site);
  Describe(text, "Sec-Fetch-Mode", metadata.mode);
  Describe(text, "Sec-Fetch-Dest", metadata.dest);
  return text;
}
