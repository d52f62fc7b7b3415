#include "retroarch_launch.h"

#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "log.h"
#include "retroarch_command_line.h"
#include "retroarch_files.h"
#include "text_convert.h"

extern char** environ;

namespace {

// What a start needs beyond the arguments: its own session, so that RetroArch outlives the
// terminal, service or process group it was started from; no descriptor of ours, nor any
// that whoever started us left open, beyond the three standard ones; and signals as a fresh
// program has them, since ignored signals and the signal mask pass through exec.
class SpawnSettings {
 public:
  explicit SpawnSettings(const std::string& workingFolder) {
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.c_str());
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // 0 or the error of the start (of the exec itself too: glibc reports it here).
  int Start(const std::vector<std::string>& arguments) const {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, argv[0], &actions_, &attributes_, argv.data(), environ);
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

int StartRetroArch(const RetroArchArgs& args) {
  // Each argument goes to RetroArch as it is, with no shell and no quoting between; the log
  // shows them as a shell would take them.
  WriteLog("Launching RetroArch with args: " + WideToUtf8(BuildRetroArchShellLine(args)));
  std::vector<std::string> arguments;
  for (const RetroArchArgument& argument : BuildRetroArchArguments(args)) {
    arguments.push_back(WideToUtf8(argument.text));
  }

  // The launcher exits at once and does not wait: RetroArch passes to the process that
  // reaps orphans, and leaves no zombie behind.
  const SpawnSettings settings(WideToUtf8(LocateRetroArchFiles(args.retroarchPath).startFolder));
  if (const int error = settings.Start(arguments); error != 0) {
    WriteLog("Failed to launch RetroArch: errno=" + std::to_string(error) + " (" + strerrordesc_np(error) + ")");
    return 1;
  }
  WriteLog("RetroArch launched successfully.");
  return 0;
}
