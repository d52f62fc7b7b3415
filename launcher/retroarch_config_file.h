// RetroArch's configuration files (retroarch.cfg, the core info files): one key = value a
// line, the value in double quotes or bare, '#' starting a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value that RetroArch would read for key, unquoted; nothing when no line sets it.
std::optional<std::string> ConfigFileValue(std::string_view text, std::string_view key);

// What a core's info file tells the launcher.
struct CoreInfo {
  std::string coreName;                         // "corename", as RetroArch's lobby shows it
  std::vector<std::string> supportedExtensions; // "supported_extensions", split at '|', lower case
};
CoreInfo ParseCoreInfo(std::string_view text);

// The two folders of retroarch.cfg the launcher reads, as written (":\info" means below
// RetroArch's own folder); "" when unset or "default", as RetroArch writes an unset path.
struct RetroArchFolders {
  std::string infoFolder;      // libretro_info_path
  std::string playlistFolder;  // playlist_directory
};
RetroArchFolders ParseRetroArchFolders(std::string_view text);
