#include "support/join_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include "support/test_files.h"

std::wstring KovrinPath() { return ThisProgramFolder() + L"/../bin/kovrin"; }
std::wstring ListenerPath() { return ThisProgramFolder() + L"/../bin/zelv-listener"; }

std::wstring InstallStandin(const std::wstring& raFolder) {
  const std::wstring retroarch = raFolder + L"/retroarch";
  WriteBytes(retroarch, ReadBytes(ThisProgramFolder() + L"/retroarch_standin"));
  // A file made by WriteBytes is not executable, so chmod gives it mode 0755: rwx for the owner
  // and r-x for others.
  chmod(Narrow(retroarch).c_str(), 0755);
  return retroarch;
}

std::vector<std::wstring> StandinRecordFiles(const std::wstring& raFolder) {
  std::vector<std::wstring> files;
  DIR* listing = opendir(Narrow(raFolder).c_str());
  if (!listing) return files;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.starts_with("standin-") && name.ends_with(".txt")) files.push_back(raFolder + L"/" + Widen(name));
  }
  closedir(listing);
  return files;
}
