#include "join_endpoint.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "log.h"
#include "session_display.h"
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

// A user service may have started before the desktop told the user manager its display,
// and keeps the environment it started with; RetroArch needs the display. The launcher
// inherits this program's environment, so it is brought up to date before each start.
void TakeSessionDisplay() {
  if (getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")) return;
  const std::optional<std::string> environment = RunForOutput({"systemctl", "--user", "show-environment"}, 2000);
  const auto display = SessionDisplayVariables(environment.value_or(""));
  if (display.empty()) {
    WriteLog("No display for RetroArch: this listener has none and the user manager knows none");
    return;
  }
  std::string taken;
  for (const auto& [name, value] : display) {
    setenv(name.c_str(), value.c_str(), 1);
    taken += (taken.empty() ? "" : ", ") + name + "=" + value;
  }
  WriteLog("Display for RetroArch taken from the user manager: " + taken);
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
  TakeSessionDisplay();
  pid_t child = 0;
  if (const int error = SpawnDetached(launcher, {kLauncherName, uri}, "", child); error != 0) {
    LogStartFailure(error);
    return std::nullopt;
  }
  return child;
}
