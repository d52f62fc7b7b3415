// Reading a join's query, key=value pairs joined by '&': the launcher reads it to join, the
// listener to show the player what a join would do. Both must read it alike.
#pragma once

#include <string>
#include <string_view>

// The percent-decoded value of the first pair whose raw key equals key; "" when absent.
std::string GetQueryParam(std::string_view query, std::string_view key);

// '+' becomes a blank and "%" followed by two bytes becomes the byte that the standard
// library's hexadecimal integer input reads from them; anything else stays as it is.
std::string PercentDecode(std::string_view value);
