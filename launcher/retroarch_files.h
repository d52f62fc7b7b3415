// Where RetroArch keeps the files the launcher reads besides the game: its retroarch.cfg,
// the core info files and the playlists. Each platform's RetroArch keeps them elsewhere.
#pragma once

#include <string>

struct RetroArchPlaces {
  std::wstring configFile;             // retroarch.cfg
  std::wstring ownFolder;              // what a leading ':' in that file's paths stands for
  std::wstring defaultInfoFolder;      // where the info files lie when the file names none
  std::wstring defaultPlaylistFolder;  // where the playlists lie when the file names none
};

// The places of the RetroArch started as retroarchPath. Nothing is read or checked here.
RetroArchPlaces LocateRetroArchFiles(const std::wstring& retroarchPath);
