// Test-only access to the system calls of game_search_*.cpp, so that tests can make them
// fail the way the platform does where a normal run (or Wine) does not. Production code
// never calls the setter.
#pragma once

#ifdef _WIN32
#include <windows.h>

struct GameSearchCalls {
  decltype(&CreateFileW) createFile = &CreateFileW;
  // Both the listing classes and FileIdInfo.
  decltype(&GetFileInformationByHandleEx) getFileInformationEx = &GetFileInformationByHandleEx;
  decltype(&GetFileInformationByHandle) getFileInformation = &GetFileInformationByHandle;
  decltype(&FindFirstFileExW) findFirstFile = &FindFirstFileExW;
  decltype(&FindNextFileW) findNextFile = &FindNextFileW;
};
#else
#include <fcntl.h>
#include <sys/stat.h>

struct GameSearchCalls {
  decltype(&::open) open = &::open;  // each folder, before it is listed
  decltype(&::fstatat) statAt = &::fstatat;  // each entry, and the top folder
};
#endif

// Puts calls in place and returns the ones in use before.
GameSearchCalls SetGameSearchCallsForTesting(const GameSearchCalls& calls);
