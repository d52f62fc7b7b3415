/*
 * Text-only checks that turn a join value into a usable result or into nothing. Nothing here
 * touches the disk.
 */
#include "join_checks.h"

bool IsSafeCoreName(std::string_view core) {
  // The explicit length 4 keeps the NUL in the set of refused characters; a plain literal would
  // stop before it.
  return core.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

std::optional<std::string> NetplayPasswordFragment(std::string_view password) {
  if (password.find_first_of(std::string_view("\"\r\n\0", 4)) != std::string_view::npos)
    return std::nullopt;
  std::string line = "netplay_password = \"";
  line += password;
  line += "\"\r\n";
  return line;
}

std::optional<std::uint32_t> ParseCrc(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    // Eight digits of four bits each fill exactly 32 bits, so nothing is shifted out. For example,
    // "0000001F" gives 31.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}
