#include "support/join_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include "support/test_files.h"

std::wstring KovrinPath() { return ThisProgramFolder() + L"/../bin/kovrin"; }
std::wstring ListenerPath() { return ThisProgramFolder() + L"/../bin/zelv-listener"; }

JoinFolder MakeJoinFolder(const std::wstring& name) {
  JoinFolder folder;
  folder.base = MakeTestFolder(name);
  folder.ra = folder.base + L"/RA";
  for (const wchar_t* sub : {L"/RA", L"/cores", L"/games", L"/games/gb"}) mkdir(Narrow(folder.base + sub).c_str(), 0755);
  WriteBytes(folder.ra + L"/retroarch", ReadBytes(ThisProgramFolder() + L"/retroarch_standin"));
  chmod(Narrow(folder.ra + L"/retroarch").c_str(), 0755);
  WriteBytes(folder.base + L"/cores/examplecore_libretro.so", "core");
  WriteBytes(folder.base + L"/games/gb/Puzzle Game.gb", "rom");
  WriteBytes(folder.base + L"/launcher-config.json", "{\n  \"retroarchPath\": \"" + Narrow(folder.ra) +
                                                         "/retroarch\",\n"
                                                         "  \"coresPath\": \"./cores\",\n"
                                                         "  \"gamesPath\": \"games\"\n}\n");
  return folder;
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
