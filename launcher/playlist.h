// The entries of a RetroArch playlist (.lpl): the JSON form that RetroArch writes since
// 1.7.6 and the older form of six lines per entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PlaylistEntry {
  std::string path;                    // as written; "archive.zip#member" for archived content
  std::optional<std::uint32_t> crc32;  // "XXXXXXXX|crc"; none for "DETECT", 0 or anything else
};

struct Playlist {
  std::vector<PlaylistEntry> entries;  // those with a path, in the file's order
  std::string error;                   // not empty: the file was not read, and why
};

// Playlists of more bytes than this are not read.
inline constexpr size_t kMaxPlaylistBytes = 64u << 20;

// Either form; a compressed playlist ("#RZIPv" ahead) is an error of its own.
Playlist ParsePlaylist(std::string_view bytes);
