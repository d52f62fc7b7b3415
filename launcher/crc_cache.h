// The launcher's record of the CRCs it computed, so that a file is hashed once as it stands.
// Pure text work; the launcher reads and replaces the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RetroArch 1.10 to 1.22 hash only this much of a larger file; newer builds hash it whole.
inline constexpr std::uint64_t kCrcHeadBytes = 64u << 20;

struct CrcCacheEntry {
  std::string path;  // UTF-8 full path, no control bytes
  std::uint64_t size = 0;
  std::uint64_t writeTime = 0;  // as the platform reports it
  std::uint32_t crc = 0;        // of the whole file
  std::optional<std::uint32_t> headCrc;  // of its first kCrcHeadBytes, when it is larger

  bool operator==(const CrcCacheEntry&) const = default;
};

// Entries past this many are dropped when the cache is written, the least recent first.
inline constexpr size_t kMaxCrcCacheEntries = 20000;

struct CrcCacheRead {
  std::vector<CrcCacheEntry> entries;
  std::string problem;  // not empty: the text was ignored (damaged, a later version), and why
};

// The entries of a cache file's bytes; a file that is damaged anywhere gives none.
CrcCacheRead ParseCrcCache(std::string_view bytes);

// The bytes of a cache file, with a check that finds a cut or changed file. Entries later
// in the list count as more recent; entries whose path cannot be stored are left out.
std::string FormatCrcCache(const std::vector<CrcCacheEntry>& entries);
