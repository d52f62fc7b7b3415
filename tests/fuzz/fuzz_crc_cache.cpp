// Any bytes as the CRC cache file: what is read is written back the same, and a file that
// was read again reads the same.
#include <cstdint>

#include "crc_cache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const CrcCacheRead read = ParseCrcCache(FuzzBytes(data, size));
  FUZZ_CHECK(read.problem.empty() || read.entries.empty());
  if (!read.problem.empty()) return 0;
  const std::string written = FormatCrcCache(read.entries);
  const CrcCacheRead again = ParseCrcCache(written);
  FUZZ_CHECK(again.problem.empty() && again.entries.size() == std::min(read.entries.size(), kMaxCrcCacheEntries));
  FUZZ_CHECK(FormatCrcCache(again.entries) == written);
  return 0;
}
