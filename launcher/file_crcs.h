// The CRC-32 of files on disk, computed at most once per file as it stands (path, size,
// write time) and kept in the cache file in the base folder between runs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crc_cache.h"
#include "file_system.h"

inline constexpr wchar_t kCrcCacheFileName[] = L"launcher-crc-cache.txt";

struct FileCrcs {
  std::uint32_t crc = 0;                 // of the whole file
  std::optional<std::uint32_t> headCrc;  // of its first kCrcHeadBytes, when it is larger
};

// What one run knows: the cache file's entries once it was needed, and what it computed.
struct CrcStore {
  std::wstring cacheFile;
  bool loaded = false;
  std::vector<CrcCacheEntry> computed;
  std::map<std::string, CrcCacheEntry> known;  // by UTF-8 path
  std::vector<char> readBuffer = std::vector<char>(1u << 20);  // serves every file hashed
};

// The CRCs of the file with this stamp, from the cache or read now; nothing (after its log
// line) when the file cannot be read.
std::optional<FileCrcs> FileCrcsOf(CrcStore& store, const std::wstring& path, const FileStamp& stamp);

// Adds what this run computed to the cache file as it stands now. Logs a failure only.
void SaveCrcStore(CrcStore& store);
