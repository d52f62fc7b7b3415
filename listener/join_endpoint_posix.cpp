#include "join_endpoint.h"

#include <errno.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "launcher_command.h"
#include "log.h"
#include "spawn_posix.h"

namespace {

constexpr char kLauncherName[] = "kovrin";

// The kovrin in this program's folder, however long its path, or "" (errno set) when the
// system does not say where this program is. A program replaced while it runs reads as
// "… (deleted)": its folder is still the right one.
std::string LauncherBeside() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < path.size()) {
      path.resize(static_cast<size_t>(length));
      return path.substr(0, path.rfind('/') + 1) + kLauncherName;
    }
    path.resize(path.size() * 2);
  }
}

uint64_t NowMs() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void LogStartFailure(int error) {
  WriteLog("Failed to start kovrin: errno=" + std::to_string(error) + " (" + strerrordesc_np(error) + ")");
}

}  // namespace

LauncherStarts::~LauncherStarts() = default;

void ForgetEndedLaunchers(LauncherStarts& launchers) {
  std::erase_if(launchers.running, [](pid_t launcher) {
    int status = 0;
    return waitpid(launcher, &status, WNOHANG) != 0;  // ended and reaped, or not ours to wait for
  });
}

bool StartLauncher(LauncherStarts& launchers, std::string_view query) {
  ForgetEndedLaunchers(launchers);
  const uint64_t now = NowMs();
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
  // Only the launcher beside this program, never one found on PATH. It works in the
  // listener's own working folder, the base folder, and gets the URI as it came.
  const std::string launcher = LauncherBeside();
  if (launcher.empty()) {
    LogStartFailure(errno);
    return false;
  }
  pid_t child = 0;
  if (const int error = SpawnDetached(launcher, {kLauncherName, uri}, "", child); error != 0) {
    LogStartFailure(error);
    return false;
  }
  launchers.running.push_back(child);
  NoteJoinStarted(launchers.recent, query, now);
  return true;
}
