// Finding the game of a join: by CRC and by name, among the files below the games folder,
// the members of the zip archives there, and the entries of RetroArch's playlists.
#pragma once

#include <optional>
#include <string>

#include "file_crcs.h"
#include "game_match.h"

struct GamePlaces {
  std::wstring gamesPath;
  std::wstring playlistFolder;  // "" when there is none
};

// The path to give RetroArch, after the log line that says how and where it was found, or
// nothing after "Game not found: ". CRCs computed on the way go into crcs.
std::optional<std::wstring> LookUpGame(const GamePlaces& places, const WantedGame& wanted, CrcStore& crcs);
