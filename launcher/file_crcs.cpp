/*
 * Gives the CRCs of a game file, reusing a cached entry when the file's path, size and write time
 * all match it, otherwise hashing the file and recording the result. FileCrcsOf loads the cache
 * file into the store's map on its first call. Each hash it computes goes into both that map and
 * the computed list. SaveCrcStore later merges the computed list into the cache file as it stands
 * then, and empties the list.
 */
#include "file_crcs.h"

#include <set>
#include <string_view>

#include "crc32.h"
#include "log.h"
#include "text_convert.h"

namespace {

std::vector<CrcCacheEntry> ReadCacheFile(const std::wstring& path, bool logProblems) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return {};
  CrcCacheRead read = ParseCrcCache(*bytes);
  // Only the first load logs a damaged file; SaveCrcStore reads quietly, and a damaged file then
  // yields no entries to keep.
  if (!read.problem.empty() && logProblems) WriteLog("CRC cache ignored: " + read.problem);
  return std::move(read.entries);
}

// One pass gives both CRCs: for a 100 MiB file, the running CRC at byte 64 MiB becomes headCrc and
// then continues to the end. A file of at most kCrcHeadBytes never crosses that point, so its
// headCrc stays empty.
std::optional<FileCrcs> HashFile(const std::wstring& path, std::vector<char>& buffer) {
  FileCrcs crcs;
  std::uint64_t done = 0;
  const bool read = ReadFileInChunks(path, buffer, [&](std::string_view bytes) {
    // The head ends inside this piece: its CRC is the running one at that point.
    if (done < kCrcHeadBytes && done + bytes.size() > kCrcHeadBytes) {
      const size_t head = static_cast<size_t>(kCrcHeadBytes - done);
      crcs.crc = Crc32(crcs.crc, bytes.data(), head);
      crcs.headCrc = crcs.crc;
      bytes.remove_prefix(head);
      done += head;
    }
    crcs.crc = Crc32(crcs.crc, bytes.data(), bytes.size());
    done += bytes.size();
    return true;
  });
  if (!read) return std::nullopt;
  return crcs;
}

}  // namespace

std::optional<FileCrcs> FileCrcsOf(CrcStore& store, const std::wstring& path, const FileStamp& stamp) {
  if (!store.loaded) {
    for (CrcCacheEntry& entry : ReadCacheFile(store.cacheFile, true)) {
      store.known[entry.path] = std::move(entry);
    }
    store.loaded = true;
  }
  // The map is keyed by the UTF-8 path, the form the cache file stores.
  const std::string key = WideToUtf8(path);
  const auto cached = store.known.find(key);
  // A changed size or write time makes the entry stale; the file is hashed again and the new entry
  // replaces the old one in the map.
  if (cached != store.known.end() && cached->second.size == stamp.size &&
      cached->second.writeTime == stamp.writeTime) {
    return FileCrcs{cached->second.crc, cached->second.headCrc};
  }
  const std::optional<FileCrcs> crcs = HashFile(path, store.readBuffer);
  if (!crcs) {
    WriteLog("Game file unreadable: " + key);
    return std::nullopt;
  }
  const CrcCacheEntry entry{key, stamp.size, stamp.writeTime, crcs->crc, crcs->headCrc};
  store.known[key] = entry;
  // Only this run's entries are saved; the loaded ones are already in the file.
  store.computed.push_back(entry);
  return crcs;
}

void SaveCrcStore(CrcStore& store) {
  if (store.computed.empty()) return;
  // Another launcher may have written the file since it was read: keep its entries too, and
  // put this run's last, as the most recent.
  std::vector<CrcCacheEntry> entries = ReadCacheFile(store.cacheFile, false);
  std::set<std::string_view> fresh;
  for (const CrcCacheEntry& entry : store.computed) fresh.insert(entry.path);
  // Older entries for a path hashed in this run are dropped, so each path is written once, with
  // its newest CRCs placed last as the most recent.
  std::erase_if(entries, [&](const CrcCacheEntry& old) { return fresh.contains(old.path); });
  entries.insert(entries.end(), store.computed.begin(), store.computed.end());
  if (!ReplaceFileWhole(store.cacheFile, FormatCrcCache(entries))) {
    WriteLog("CRC cache not saved: " + WideToUtf8(store.cacheFile));
  }
  // Cleared even when the write failed, so a second save in the same run writes nothing again.
  store.computed.clear();
}
