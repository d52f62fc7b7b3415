// Turning the join's core and game into files on disk.
#pragma once

#include <optional>
#include <string>

#include "game_match.h"
#include "retroarch_config_file.h"

// The folders of RetroArch's info files and playlists, as its retroarch.cfg names them or
// where RetroArch keeps them by default.
struct RetroArchFolderPaths {
  std::wstring info;
  std::wstring playlists;
};
RetroArchFolderPaths FindRetroArchFolders(const std::wstring& retroarchPath);

struct ResolvedCore {
  std::wstring path;             // "" when no core was asked for
  std::optional<CoreInfo> info;  // from its info file, when there is one
};

// The core <cores>\<core>_libretro.dll, or else the core in the cores folder whose info file
// gives core as its name (ignoring case), as RetroArch's lobby shows cores. Nothing (after
// its log line) when neither is there; no core when none was asked for.
std::optional<ResolvedCore> ResolveCore(const std::wstring& coresPath, const std::string& core,
                                        const std::wstring& infoFolder);

// The game's path for RetroArch, or nothing after its log line. The CRC cache lies in the
// base folder.
std::optional<std::wstring> ResolveGame(const std::wstring& gamesPath, const std::wstring& playlistFolder,
                                        const std::wstring& baseFolder, WantedGame wanted);
