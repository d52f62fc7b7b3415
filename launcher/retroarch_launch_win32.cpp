/*
 * Windows side of the launch: RetroArch gets one command line, which is logged as built and run by
 * CreateProcessW in the folder holding retroarch.exe, without waiting for the child.
 */
#include "retroarch_launch.h"

#include <windows.h>

#include <vector>

#include "log.h"
#include "path_rules.h"
#include "retroarch_command_line.h"
#include "text_convert.h"

int StartRetroArch(const RetroArchArgs& args) {
  const std::wstring commandLine = BuildRetroArchCommandLine(args);
  WriteLog("Launching RetroArch with args: " + WideToUtf8(commandLine));

  // CreateProcessW may write into its command-line buffer, so it gets a copy.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  const std::wstring workingFolder = ParentFolder(args.retroarchPath);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.c_str(), &startup, &process)) {
    const DWORD error = GetLastError();
    WriteLog("Failed to launch RetroArch: GetLastError=" + std::to_string(error));
    return 1;
  }
  // The launcher never waits on or signals the child, so both handles are released at once;
  // closing them does not end RetroArch.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  WriteLog("RetroArch launched successfully.");
  return 0;
}
