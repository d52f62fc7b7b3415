// kovrin: joins a netplay game named by one join URI and exits.
#include <string>
#include <vector>

#include "launcher_run.h"
#include "log.h"
#include "text_convert.h"

namespace {

// Nothing the run throws may escape as a crash: one line in the log and exit code 1.
template <typename Arguments>
int RunCatchingAll(const Arguments& arguments) {
  try {
    return RunLauncher(arguments());
  } catch (...) {
    WriteLog("Unknown exception");
    return 1;
  }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  return RunCatchingAll([&] { return std::vector<std::wstring>(argv, argv + argc); });
}
#else
// The arguments are bytes; Utf8ToWide keeps those that are not UTF-8 for WideToUtf8.
int main(int argc, char** argv) {
  return RunCatchingAll([&] {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(Utf8ToWide(argv[i]));
    return arguments;
  });
}
#endif
