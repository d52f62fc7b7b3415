#include "retroarch_files.h"

#include "path_rules.h"

RetroArchPlaces LocateRetroArchFiles(const std::wstring& retroarchPath) {
  // RetroArch for Windows keeps everything beside retroarch.exe unless its file says otherwise.
  const std::wstring folder = ParentFolder(retroarchPath);
  return RetroArchPlaces{JoinPath(folder, L"retroarch.cfg"), L"", folder, L"", JoinPath(folder, L"info"),
                         JoinPath(folder, L"playlists"), folder};
}
