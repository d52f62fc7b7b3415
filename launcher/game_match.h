// How a file the launcher meets relates to the game a join asks for, and which of the files
// it met wins. Pure text work: the callers walk the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WantedGame {
  std::string game;                  // UTF-8, a file name or a name without extension
  std::optional<std::uint32_t> crc;  // the host's CRC-32 of it
  // The core's extensions, lower case; nothing when no core is known, and then any will do.
  std::optional<std::vector<std::string>> extensions;
};

// Better matches compare greater.
enum class NameMatch { None, Stem, Exact };

// Exact: the name is game, byte for byte (as the walk has always matched). Stem: the name
// without its last extension equals game ignoring ASCII case, as RetroArch compares names,
// and that extension is one the core supports.
NameMatch MatchGameName(std::string_view fileName, const WantedGame& wanted);

// The text after the last '.' of name, in ASCII lower case; "" when there is none.
std::string LowerExtension(std::string_view name);

// True when the core supports the name's extension; true for any name when no core is known.
bool CoreTakes(std::string_view fileName, const WantedGame& wanted);

enum class FoundIn { GamesFolder, ZipMember, Playlist };

struct GameCandidate {
  std::wstring path;  // what RetroArch is given: a file, or "archive.zip#member"
  NameMatch match = NameMatch::None;
  FoundIn foundIn = FoundIn::GamesFolder;
  std::optional<std::uint32_t> crc;      // of the whole content, when known
  std::optional<std::uint32_t> headCrc;  // of its first 64 MiB, for larger files
  std::wstring playlist;                 // the playlist that named it, for the log
};

// True when either CRC of the candidate is crc.
bool MatchesCrc(const GameCandidate& candidate, std::uint32_t crc);

// The index of the winner among candidates in the order they were found, or nothing. With
// a CRC: of those that match it, the one named exactly, then by stem, then the first. When
// none matches it, or without a CRC: the first named exactly, then the first by stem.
std::optional<size_t> ChooseGame(const std::vector<GameCandidate>& candidates,
                                 std::optional<std::uint32_t> crc);

// False only when the playlist's bytes cannot name the game: neither its CRC (as 8 hex
// digits, either case) nor the game's name (ignoring ASCII case) stands in them. A name
// that a JSON writer may have escaped is never ruled out this way.
bool PlaylistMayNameGame(std::string_view bytes, const WantedGame& wanted);

// The longest text PlaylistMayNameGame looks for: a caller that hands it a playlist in
// pieces must also hand it each seam, this many bytes less one on either side.
size_t PlaylistSearchLength(const WantedGame& wanted);

// The CRC as RetroArch writes it: 8 upper-case hex digits.
std::string CrcText(std::uint32_t crc);
