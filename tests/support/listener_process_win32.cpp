/*
 * Starts the listener program as a child of the test, finds its window and stops it. StartListener
 * returns once the log says the listener is listening or has failed, or after 15 s. StopListener
 * posts WM_CLOSE to the process's window of class ZelvListenerWnd, waits, and terminates the
 * process if it is still running. WaitForExit closes the process handle and clears it, so
 * IsRunning and a second StopListener then see the listener as gone.
 */
#include "support/listener_process_win32.h"

#include <algorithm>

#include "support/process_win32.h"
#include "support/test_files.h"

namespace {

bool LogHolds(const std::wstring& folder, const std::string& message) {
  const std::vector<std::string> log = ReadLogMessages(folder);
  return std::find(log.begin(), log.end(), message) != log.end();
}

struct WindowSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context) {
  // The WindowSearch comes through EnumWindows' LPARAM, and the result is written back into it.
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // 64 characters hold the expected class name. A longer name is cut short and so cannot compare
  // equal.
  wchar_t className[64];
  if (owner == search->processId && GetClassNameW(window, className, 64) &&
      std::wstring(className) == L"ZelvListenerWnd") {
    search->found = window;
    // Returning FALSE stops EnumWindows at the first matching window.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

ListenerProcess StartListener(const std::wstring& program, const std::wstring& workingFolder) {
  ListenerProcess listener;
  // CreateProcessW may write into the command line, so it gets a writable buffer. The quotes keep
  // a program path with blanks in one piece.
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // No handles are inherited. The working folder is the join folder, so the log is read from
  // there.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.c_str(), &startup, &info))
    return listener;
  CloseHandle(info.hThread);
  listener.process = info.hProcess;
  listener.id = info.dwProcessId;
  // The result of the wait is not checked. A listener that logs neither line is still returned
  // after 15 s.
  WaitUntil([&] {
    return LogHolds(workingFolder, "Listening on http://localhost:8080") ||
           LogHolds(workingFolder, "Listener failed to start");
  }, 15000);
  return listener;
}

HWND FindListenerWindow(const ListenerProcess& listener, unsigned long timeoutMs) {
  WindowSearch search{listener.id, nullptr};
  WaitUntil([&] {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  }, timeoutMs);
  return search.found;
}

unsigned long WaitForExit(ListenerProcess& listener, unsigned long timeoutMs) {
  // ~0ul is returned when there is no process, or when it is still running after the timeout. In
  // that case the handle stays open.
  if (!listener.process || WaitForSingleObject(listener.process, timeoutMs) != WAIT_OBJECT_0) return ~0ul;
  DWORD code = ~0ul;
  GetExitCodeProcess(listener.process, &code);
  CloseHandle(listener.process);
  listener.process = nullptr;
  return code;
}

unsigned long StopListener(ListenerProcess& listener, unsigned long timeoutMs) {
  if (!listener.process) return ~0ul;
  // The window is sought for up to 2 s. If none is found, no WM_CLOSE is posted and the wait below
  // simply runs out.
  if (HWND window = FindListenerWindow(listener, 2000)) PostMessageW(window, WM_CLOSE, 0, 0);
  const unsigned long code = WaitForExit(listener, timeoutMs);
  // An open handle here means the process did not exit in time, so it is killed and its handle
  // closed. The code returned is still the first wait's ~0ul.
  if (listener.process) {
    TerminateProcess(listener.process, ~0u);
    WaitForExit(listener, 5000);
  }
  return code;
}

bool IsRunning(const ListenerProcess& listener) {
  // A wait of 0 ms that returns WAIT_TIMEOUT means the process has not ended.
  return listener.process && WaitForSingleObject(listener.process, 0) == WAIT_TIMEOUT;
}
