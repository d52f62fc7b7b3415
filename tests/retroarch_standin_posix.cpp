// Stands in for RetroArch in the POSIX tests: records how it was started and exits.
//
// Writes standin-<pid>.txt into its working folder: the folder, whether it leads a session
// of its own, its DISPLAY, the descriptors it was started with, and every argument, one per
// line. The
// record is written under a temporary name and renamed, so a reader never sees half of it.
#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

int main(int argc, char** argv) {
  char folder[PATH_MAX] = "";
  if (!getcwd(folder, sizeof folder)) return 2;
  std::string record = std::string("cwd: ") + folder + "\n";
  record += std::string("session: ") + (getsid(0) == getpid() ? "own" : "inherited") + "\n";
  record += std::string("display: ") + (getenv("DISPLAY") ? getenv("DISPLAY") : "") + "\n";
  record += "fds:";
  if (DIR* descriptors = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(descriptors)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != std::to_string(dirfd(descriptors))) record += " " + name;
    }
    closedir(descriptors);
  }
  record += "\nargc: " + std::to_string(argc) + "\n";
  for (int i = 0; i < argc; ++i) record += "argv[" + std::to_string(i) + "]: " + argv[i] + "\n";

  const std::string name = "standin-" + std::to_string(getpid()) + ".txt";
  std::ofstream(name + ".part", std::ios::binary) << record;
  return rename((name + ".part").c_str(), name.c_str()) == 0 ? 0 : 3;
}
