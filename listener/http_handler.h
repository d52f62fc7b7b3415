// What the server does with one request, from the bytes received to the bytes of the
// reply. No platform calls: the server hands in what it needs of the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "join_consent.h"

struct ServerCalls {
  std::function<void(std::string_view line)> log;
  // Starts the query's launcher, repeat and flood limits included; true when it runs.
  std::function<bool(std::string_view query)> startLauncher;
  std::function<uint64_t()> newTicket;
};

// Logs the request line, then: /ping, a preflight and unknown targets get their fixed
// replies; a /join starts a launcher, asks the player on the question page, or is refused,
// by the Fetch Metadata headers; a press on the question page starts the launcher of its
// question or cancels it. Gives the whole response.
std::string HandleRequest(std::string_view received, JoinQuestions& questions, uint64_t nowMs,
                          const ServerCalls& calls);
