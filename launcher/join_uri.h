// The join URI: "zelv://" or "retroarch://", anything, '?', and a query of key=value
// pairs joined by '&'. Byte strings of UTF-8 text throughout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "join_query.h"

struct JoinRequest {
  std::string host;
  std::string port;  // "55435" when missing or empty
  std::string core;
  std::string game;
  std::string relay;
  std::string password;
  std::string nickname;  // "Player" when missing or empty
  std::string session;   // only looked up when relay is not empty
  std::string crc;       // the host's CRC-32 of the game, as given; checked by ParseCrc
};

inline constexpr std::string_view kDefaultPort = "55435";
inline constexpr std::string_view kDefaultNickname = "Player";

// The parsed request, or nothing when the URI starts with neither accepted scheme.
std::optional<JoinRequest> ParseJoinUri(std::string_view uri);
