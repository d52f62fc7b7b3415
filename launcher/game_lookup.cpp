/*
 * Finds the path of the game a host names, by name and, when the host sent one, by CRC. LookUpGame
 * walks the games folder, looking inside zip archives too, then the playlists. Each place adds
 * GameCandidates to one Lookup until a candidate settles the search. Files the core takes but
 * named otherwise are set aside and hashed only if no candidate matches the CRC by then. The CRC
 * store is saved once; ChooseGame then picks among all candidates, and the result is logged with a
 * warning when the chosen game's CRC is not the host's.
 */
#include "game_lookup.h"

#include <algorithm>
#include <vector>

#include "file_system.h"
#include "game_search.h"
#include "log.h"
#include "path_rules.h"
#include "playlist.h"
#include "text_convert.h"
#include "zip_directory.h"

namespace {

// State shared by every step of one lookup; wanted and crcs are references, so both must outlive
// it.
struct Lookup {
  const WantedGame& wanted;
  CrcStore& crcs;
  std::vector<GameCandidate> candidates;
  // Files the core takes that are named otherwise: hashed only when nothing named matches.
  std::vector<std::pair<std::wstring, FileStamp>> others;
  std::vector<char> pieces;  // where playlists are read
};

// Nothing can beat the exact name with the host's CRC, or, without a CRC, the exact name.
bool Settled(const Lookup& lookup) {
  // Only the newest candidate is checked, since Add calls this right after each push. Without a
  // host CRC an exact name settles the lookup; with one, the exact name also needs a matching CRC.
  const GameCandidate& last = lookup.candidates.back();
  return last.match == NameMatch::Exact && (!lookup.wanted.crc || MatchesCrc(last, *lookup.wanted.crc));
}

// Adds a candidate; true when it settles the lookup.
bool Add(Lookup& lookup, GameCandidate candidate) {
  lookup.candidates.push_back(std::move(candidate));
  return Settled(lookup);
}

// An unreadable file leaves the candidate without CRCs; FileCrcsOf has already logged it.
void HashInto(Lookup& lookup, GameCandidate& candidate, const std::wstring& file, const FileStamp& stamp) {
  if (const std::optional<FileCrcs> crcs = FileCrcsOf(lookup.crcs, file, stamp)) {
    candidate.crc = crcs->crc;
    candidate.headCrc = crcs->headCrc;
  }
}

// The member's own name and its name with the archive's folders; the better match counts.
NameMatch MatchMember(std::string_view member, const WantedGame& wanted) {
  // For member "roms/Game.sfc", both "roms/Game.sfc" and "Game.sfc" are matched, and std::max
  // keeps whichever ranks higher in NameMatch.
  const size_t slash = member.rfind('/');
  const NameMatch whole = MatchGameName(member, wanted);
  if (slash == std::string_view::npos) return whole;
  return std::max(whole, MatchGameName(member.substr(slash + 1), wanted));
}

bool LookInZip(Lookup& lookup, const std::wstring& archive, std::uint64_t size) {
  // Only ranges of the archive are read; each member's CRC comes from the zip directory, so no
  // member is hashed here.
  const ZipDirectory directory = ReadZipDirectory(size, [&](std::uint64_t offset, size_t count) {
    return ReadFileRange(archive, offset, count);
  });
  const std::string name = WideToUtf8(archive);
  // An unreadable directory skips the whole archive, while skipped members only get a log line and
  // the rest are still searched.
  if (!directory.error.empty()) {
    WriteLog("Zip skipped: " + name + ": " + directory.error);
    return false;
  }
  if (directory.skipped > 0) {
    WriteLog("Zip members skipped: " + name + ": " + std::to_string(directory.skipped) + ", the first " +
             directory.skipReason);
  }
  for (const ZipMember& member : directory.members) {
    const NameMatch match = MatchMember(member.name, lookup.wanted);
    // A member without a name match is still kept when its recorded CRC equals the host's. With no
    // host CRC, comparing against the empty optional is always unequal, so only names count.
    if (match == NameMatch::None && member.crc32 != lookup.wanted.crc) continue;
    // RetroArch's own form for content inside an archive.
    if (Add(lookup, GameCandidate{archive + L"#" + Utf8ToWide(member.name), match, FoundIn::ZipMember,
                                  member.crc32, std::nullopt, {}})) {
      return true;
    }
  }
  return false;
}

bool VisitGameFile(Lookup& lookup, const GameFileEntry& file) {
  const std::string name = WideToUtf8(std::wstring(file.name));
  const std::wstring path = JoinPath(file.folder, file.name);
  const FileStamp stamp{file.size, file.writeTime};
  const NameMatch match = MatchGameName(name, lookup.wanted);
  if (match != NameMatch::None) {
    GameCandidate candidate{path, match, FoundIn::GamesFolder, std::nullopt, std::nullopt, {}};
    // A named file is hashed at once only when the host sent a CRC; otherwise its name alone
    // decides.
    if (lookup.wanted.crc) HashInto(lookup, candidate, path, stamp);
    if (Add(lookup, std::move(candidate))) return true;
  } else if (lookup.wanted.crc && lookup.wanted.extensions && CoreTakes(name, lookup.wanted)) {
    lookup.others.emplace_back(path, stamp);
  }
  // A zip can be a candidate by its own name and is also searched for members; true only when some
  // candidate settled the lookup.
  return LowerExtension(name) == "zip" && LookInZip(lookup, path, file.size);
}

// RetroArch's mark of content inside an archive: '#' right after the archive's extension.
size_t ArchiveDelimiter(std::string_view path) {
  // In "D:/Games #1/pack.zip#game.sfc" the first '#' follows text without an archive extension, so
  // the loop goes on to the '#' after "pack.zip".
  for (size_t at = path.find('#'); at != std::string_view::npos; at = path.find('#', at + 1)) {
    const std::string extension = LowerExtension(path.substr(0, at));
    if (extension == "zip" || extension == "7z" || extension == "apk") return at;
  }
  return std::string_view::npos;
}

size_t NameStart(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

bool LookInPlaylistEntry(Lookup& lookup, const PlaylistEntry& entry, const std::wstring& playlist) {
  const size_t delimiter = ArchiveDelimiter(entry.path);
  const std::string_view file = std::string_view(entry.path).substr(0, delimiter);
  // For a plain path the name is the last component; inside an archive it is the member part after
  // '#', matched with and without its folders.
  const std::string_view name = delimiter == std::string_view::npos
                                    ? file.substr(NameStart(file))
                                    : std::string_view(entry.path).substr(delimiter + 1);
  const NameMatch match = delimiter == std::string_view::npos ? MatchGameName(name, lookup.wanted)
                                                              : MatchMember(name, lookup.wanted);
  const bool crcMatch = lookup.wanted.crc && entry.crc32 == lookup.wanted.crc;
  if (match == NameMatch::None && !crcMatch) return false;
  // The player's own list may point anywhere, but only at a file that is there by its full path.
  const std::wstring filePath = Utf8ToWide(std::string(file));
  // For an archive entry only the archive itself is checked to exist, not the member.
  if (!IsFullPath(filePath) || !FileExists(filePath)) return false;
  GameCandidate candidate{Utf8ToWide(entry.path), match, FoundIn::Playlist, entry.crc32, std::nullopt, playlist};
  // A CRC the playlist records is used as is; a plain file without one is hashed, but a member in
  // an archive never is.
  if (lookup.wanted.crc && !entry.crc32 && delimiter == std::string_view::npos) {
    if (const std::optional<FileStamp> stamp = ReadFileStamp(filePath)) {
      HashInto(lookup, candidate, filePath, *stamp);
    }
  }
  return Add(lookup, std::move(candidate));
}

// Reads the playlist in pieces and looks for the game's name or CRC in each and across each
// seam; only a playlist that may name the game is then read whole and parsed.
bool PlaylistFileMayNameGame(Lookup& lookup, const std::wstring& path) {
  // With keep one byte shorter than PlaylistSearchLength, text of that length straddling a seam
  // lies within carry followed by the next piece's first keep bytes.
  const size_t keep = PlaylistSearchLength(lookup.wanted) - 1;
  std::string carry;  // the last bytes read, up to keep of them
  bool may = false;
  ReadFileInChunks(path, lookup.pieces, [&](std::string_view piece) {
    std::string seam = carry;
    seam.append(piece.substr(0, keep));
    may = PlaylistMayNameGame(seam, lookup.wanted) || PlaylistMayNameGame(piece, lookup.wanted);
    // When a piece is shorter than keep, carry comes from seam so earlier bytes still count: with
    // keep 10 and a 4-byte piece, seam is 14 bytes and its last 10 carry over.
    carry = piece.size() >= keep ? std::string(piece.substr(piece.size() - keep))
                                 : seam.substr(seam.size() - std::min(seam.size(), keep));
    // Reading stops at the first piece that may name the game.
    return !may;
  });
  return may;
}

bool LookInPlaylists(Lookup& lookup, const std::wstring& folder) {
  if (folder.empty()) return false;
  std::vector<std::wstring> names = ListFolderFiles(folder);
  // Sorted so playlists are searched in the same order whatever order the listing gives.
  std::sort(names.begin(), names.end());
  for (const std::wstring& name : names) {
    if (LowerExtension(WideToUtf8(name)) != "lpl") continue;
    const std::wstring path = JoinPath(folder, name);
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    if (!stamp) continue;
    // The size comes from the stamp, so an oversized playlist is skipped before any byte is read.
    if (stamp->size > kMaxPlaylistBytes) {
      WriteLog("Playlist skipped: " + WideToUtf8(path) + ": larger than " +
               std::to_string(kMaxPlaylistBytes >> 20) + " MiB");
      continue;
    }
    // The byte scan rules out most playlists before one is read whole and parsed.
    if (!PlaylistFileMayNameGame(lookup, path)) continue;
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) continue;
    const Playlist playlist = ParsePlaylist(*bytes);
    if (!playlist.error.empty()) {
      WriteLog("Playlist skipped: " + WideToUtf8(path) + ": " + playlist.error);
      continue;
    }
    for (const PlaylistEntry& entry : playlist.entries) {
      // Candidates record the playlist's file name, not its path, for the log line.
      if (LookInPlaylistEntry(lookup, entry, name)) return true;
    }
  }
  return false;
}

// Files the core takes, hashed in the order met; the first whose CRC is the host's wins, as
// none of them is named like the game.
void LookAtOtherFiles(Lookup& lookup) {
  for (const auto& [path, stamp] : lookup.others) {
    GameCandidate candidate{path, NameMatch::None, FoundIn::GamesFolder, std::nullopt, std::nullopt, {}};
    HashInto(lookup, candidate, path, stamp);
    // Stops at the first CRC match, so later files are never hashed; files whose CRC differs are
    // not added as candidates.
    if (MatchesCrc(candidate, *lookup.wanted.crc)) {
      lookup.candidates.push_back(std::move(candidate));
      return;
    }
  }
}

std::string FoundLine(const GameCandidate& game, bool byCrc) {
  std::string how = byCrc ? "CRC" : game.match == NameMatch::Exact ? "exact name" : "name";
  std::string where = game.foundIn == FoundIn::GamesFolder ? "the games folder"
                      : game.foundIn == FoundIn::ZipMember ? "a zip member"
                                                           : "playlist " + WideToUtf8(game.playlist);
  return "Game found by " + how + " in " + where + ": " + WideToUtf8(game.path);
}

}  // namespace

std::optional<std::wstring> LookUpGame(const GamePlaces& places, const WantedGame& wanted, CrcStore& crcs) {
  // A buffer of 1 MiB for the playlist scans, apart from the store's hashing buffer.
  Lookup lookup{wanted, crcs, {}, {}, std::vector<char>(1u << 20)};
  // The || means playlists are searched only when the games folder did not settle the lookup.
  const bool settled = WalkGameFiles(places.gamesPath, [&](const GameFileEntry& file) {
                         return VisitGameFile(lookup, file);
                       }) ||
                       LookInPlaylists(lookup, places.playlistFolder);
  const auto crcMatched = [&] {
    return std::any_of(lookup.candidates.begin(), lookup.candidates.end(),
                       [&](const GameCandidate& c) { return MatchesCrc(c, *wanted.crc); });
  };
  // Other files are hashed only as a last resort: unsettled, a host CRC, and no candidate matching
  // it yet.
  if (!settled && wanted.crc && !crcMatched()) LookAtOtherFiles(lookup);
  // Saved before choosing, so this lookup's hashes persist even when no game is found.
  SaveCrcStore(crcs);

  const std::optional<size_t> chosen = ChooseGame(lookup.candidates, wanted.crc);
  if (!chosen) {
    WriteLog("Game not found: " + wanted.game + (wanted.crc ? " (CRC " + CrcText(*wanted.crc) + ")" : ""));
    return std::nullopt;
  }
  const GameCandidate& game = lookup.candidates[*chosen];
  const bool byCrc = wanted.crc && MatchesCrc(game, *wanted.crc);
  WriteLog(FoundLine(game, byCrc));
  // A game chosen by name despite a host CRC is still returned, with a warning that gives the
  // local CRC or "unknown".
  if (wanted.crc && !byCrc) {
    WriteLog("CRC differs from the host's: " + (game.crc ? CrcText(*game.crc) : std::string("unknown")) +
             " here, " + CrcText(*wanted.crc) + " on the host; the game may desync");
  }
  return game.path;
}
