#include "join_endpoint.h"

#include <errno.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

std::optional<pid_t> StartLauncherProcess(const std::string& uri) {
  // Only the launcher beside this program, never one found on PATH; it gets the URI as it
  // came, with no shell between.
  const std::string launcher = LauncherBeside();
  if (launcher.empty()) {
    LogStartFailure(errno);
    return std::nullopt;
  }
  pid_t child = 0;
  if (const int error = SpawnDetached(launcher, {kLauncherName, uri}, "", child); error != 0) {
    LogStartFailure(error);
    return std::nullopt;
  }
  return child;
}
