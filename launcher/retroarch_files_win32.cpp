#include "retroarch_files.h"

#include "path_rules.h"

RetroArchPlaces LocateRetroArchFiles(const std::wstring& retroarchPath) {
  // RetroArch for Windows keeps everything beside retroarch.exe unless its file says otherwise.
  const std::wstring folder = ParentFolder(retroarchPath);
  return RetroArchPlaces{JoinPath(folder, L"retroarch.cfg"), folder, JoinPath(folder, L"info"),
                         JoinPath(folder, L"playlists")};
}
