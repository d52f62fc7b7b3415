// Where RetroArch keeps the files the launcher reads besides the game: its retroarch.cfg,
// the core info files and the playlists. Each platform's RetroArch keeps them elsewhere.
#pragma once

#include <string>

struct RetroArchPlaces {
  std::wstring configFile;             // retroarch.cfg
  std::wstring systemConfigFile;       // read when configFile is missing; "" for none
  std::wstring ownFolder;              // what a leading ':' in that file's paths stands for
  std::wstring homeFolder;             // what a leading '~' stands for; "" where it is no mark
  std::wstring defaultInfoFolder;      // where the info files lie when the file names none
  std::wstring defaultPlaylistFolder;  // where the playlists lie when the file names none
  std::wstring startFolder;            // the working folder RetroArch is started in
};

// The places of the RetroArch started as retroarchPath. No file is read here; on POSIX, where
// RetroArch may start in one of two folders, the first is taken only when it exists.
RetroArchPlaces LocateRetroArchFiles(const std::wstring& retroarchPath);
