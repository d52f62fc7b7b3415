#include "retroarch_launch.h"

#include <string.h>

#include <vector>

#include "log.h"
#include "retroarch_command_line.h"
#include "retroarch_files.h"
#include "spawn_posix.h"
#include "text_convert.h"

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
  pid_t child = 0;
  const std::string folder = WideToUtf8(LocateRetroArchFiles(args.retroarchPath).startFolder);
  if (const int error = SpawnDetached(arguments[0], arguments, folder, child); error != 0) {
    WriteLog("Failed to launch RetroArch: errno=" + std::to_string(error) + " (" + strerrordesc_np(error) + ")");
    return 1;
  }
  WriteLog("RetroArch launched successfully.");
  return 0;
}
