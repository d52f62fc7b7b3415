#include "retroarch_launch.h"

#include <windows.h>

#include <vector>

#include "log.h"
#include "path_rules.h"
#include "retroarch_command_line.h"
#include "text_convert.h"

int LaunchRetroArch(const std::wstring& retroarchPath, const std::wstring& baseFolder,
                    const JoinRequest& request, const std::wstring& corePath,
                    const std::wstring& gamePath) {
  const std::optional<RetroArchArgs> args =
      PrepareRetroArchArgs(retroarchPath, baseFolder, request, corePath, gamePath);
  if (!args) return 1;

  const std::wstring commandLine = BuildRetroArchCommandLine(*args);
  WriteLog("Launching RetroArch with args: " + WideToUtf8(commandLine));

  // CreateProcessW may write into its command-line buffer, so it gets a copy.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  const std::wstring workingFolder = ParentFolder(retroarchPath);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.c_str(), &startup, &process)) {
    const DWORD error = GetLastError();
    WriteLog("Failed to launch RetroArch: GetLastError=" + std::to_string(error));
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  WriteLog("RetroArch launched successfully.");
  return 0;
}
