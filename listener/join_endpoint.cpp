/*
 * Decides whether a join may start and then starts the launcher through the platform's
 * StartLauncherProcess. Ended launchers are forgotten first, so DecideJoin counts only live ones.
 * A join is recorded in running and recent only after its process exists, so a failed start is not
 * kept as a repeat.
 */
#include "join_endpoint.h"

#include <chrono>

#include "launcher_command.h"
#include "log.h"

bool StartLauncher(LauncherStarts& launchers, std::string_view query) {
  ForgetEndedLaunchers(launchers);
  // Steady clock time, so the window in which DecideJoin treats a join as a repeat is not moved by
  // changes to the wall clock.
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  const auto now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
  switch (DecideJoin(launchers.recent, query, now, launchers.running.size())) {
    case JoinDecision::SameJoinAgain:
      WriteLog("Same join again within 5 s: not started twice");
      return true;
    case JoinDecision::TooMany:
      WriteLog("Too many joins at once: launcher not started");
      return false;
    case JoinDecision::Start:
      break;
  }

  const std::string uri = MakeJoinUri(query);
  WriteLog("Calling launcher with URI: " + uri);
  const std::optional<LauncherProcess> started = StartLauncherProcess(uri);
  if (!started) return false;
  launchers.running.push_back(*started);
  NoteJoinStarted(launchers.recent, query, now);
  return true;
}
