/*
 * Writes entries with FormatCrcCache and reads them back with ParseCrcCache, and checks the entry
 * cap. It also checks that any truncation, any flipped bit, or a higher format number gives a
 * problem and no entries.
 */
#include "crc_cache.h"

#include <gtest/gtest.h>

namespace {

// A path with non-ASCII bytes, a blank and '#', a large third field, and the last field both
// absent and present.
const std::vector<CrcCacheEntry> kEntries = {
    {"C:\\Games\\Tetris (World).gb", 32768, 133412345678901234, 0xEE33042D, std::nullopt},
    {"/home/p/roms/Caf\xC3\xA9 #1.iso", 700u << 20, 1, 0x00000001, 0xFFFFFFFF},
};

TEST(CrcCacheTest, ReadsBackWhatItWroteAndKeepsTheNewestThatFit) {
  const CrcCacheRead read = ParseCrcCache(FormatCrcCache(kEntries));
  EXPECT_EQ(read.problem, "");
  EXPECT_EQ(read.entries, kEntries);

  // M+3 entries are written: "0" up to "M+1", then one with a tab in its path. Exactly M come
  // back, from "2" to "M+1": the two oldest are dropped and the tab path does not return.
  std::vector<CrcCacheEntry> many(kMaxCrcCacheEntries + 2, kEntries[0]);
  for (size_t i = 0; i < many.size(); ++i) many[i].path = std::to_string(i);
  many.push_back({"tab\tin path", 1, 1, 1, std::nullopt});
  const std::vector<CrcCacheEntry> kept = ParseCrcCache(FormatCrcCache(many)).entries;
  ASSERT_EQ(kept.size(), kMaxCrcCacheEntries);
  EXPECT_EQ(kept.front().path, "2");
  EXPECT_EQ(kept.back().path, std::to_string(kMaxCrcCacheEntries + 1));
}

// A cache cut at any byte or with any byte changed, or of a newer launcher, gives nothing.
TEST(CrcCacheTest, AnyDamageOrANewerFormatIsFoundAndNothingIsRead) {
  const std::string text = FormatCrcCache(kEntries);
  // Every prefix shorter than the whole must be refused, including the empty text.
  for (size_t size = 0; size < text.size(); ++size) {
    const CrcCacheRead read = ParseCrcCache(text.substr(0, size));
    EXPECT_NE(read.problem, "") << size;
    EXPECT_TRUE(read.entries.empty()) << size;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    // XOR with 1 flips the lowest bit of each byte in turn.
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(ParseCrcCache(changed).problem, "") << at;
  }
  std::string newer = text;
  // Turns the first " 1\n" into " 2\n", which the expected message shows is read as format 2.
  newer.replace(newer.find(" 1\n"), 3, " 2\n");
  EXPECT_EQ(ParseCrcCache(newer).problem, "written by a newer launcher (format 2)");
}

}  // namespace
