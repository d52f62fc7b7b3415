#include "join_query.h"

#include <optional>
#include <sstream>

namespace {

// Reads the two bytes after a '%' as formatted hexadecimal input does: white space
// skipped, an optional sign, then as many hex digits as stand there.
std::optional<int> ReadHexPair(std::string_view pair) {
  std::istringstream in{std::string(pair)};
  int value = 0;
  in >> std::hex >> value;
  if (in.fail()) return std::nullopt;
  return value;
}

}  // namespace

std::string PercentDecode(std::string_view value) {
  std::string decoded;
  decoded.reserve(value.size());
  size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (c == '%' && i + 2 < value.size()) {
      if (const auto byte = ReadHexPair(value.substr(i + 1, 2))) {
        decoded += static_cast<char>(*byte & 0xFF);
        i += 3;
        continue;
      }
      decoded += '%';
      ++i;
      continue;
    }
    decoded += (c == '+') ? ' ' : c;
    ++i;
  }
  return decoded;
}

std::string GetQueryParam(std::string_view query, std::string_view key) {
  size_t start = 0;
  while (start < query.size()) {
    const size_t equals = query.find('=', start);
    if (equals == std::string_view::npos) break;
    const size_t amp = query.find('&', equals);
    const std::string_view candidate = query.substr(start, equals - start);
    const size_t valueEnd = (amp == std::string_view::npos) ? query.size() : amp;
    if (candidate == key) return PercentDecode(query.substr(equals + 1, valueEnd - equals - 1));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return {};
}
