// What a /join request does: start the kovrin beside this program with the join URI.
#pragma once

#ifdef _WIN32
#include <windows.h>
using LauncherProcess = HANDLE;
#else
#include <sys/types.h>
using LauncherProcess = pid_t;
#endif

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "join_limits.h"

// The launchers this listener started and has not yet seen end, and the joins it started
// lately. Owned by the server thread; on Windows the handles are closed when it goes.
struct LauncherStarts {
  LauncherStarts() = default;
  LauncherStarts(const LauncherStarts&) = delete;
  LauncherStarts& operator=(const LauncherStarts&) = delete;
  ~LauncherStarts();

  std::vector<LauncherProcess> running;
  RecentJoins recent;
};

// Forgets the launchers that have ended; on POSIX it reaps them, so none stays a zombie.
void ForgetEndedLaunchers(LauncherStarts& launchers);

// Starts the kovrin beside this program with "zelv://join?" + query and does not wait for
// it. True when it was started, now or for the same join within the last 5 s; false (after
// its log line) when too many run already or the process could not be created.
bool StartLauncher(LauncherStarts& launchers, std::string_view query);

// The platform's part of StartLauncher, once the join is to start: starts the kovrin beside
// this program with uri as its one argument, in this program's working folder, and does not
// wait for it. Its process, or nothing after its log line.
std::optional<LauncherProcess> StartLauncherProcess(const std::string& uri);
