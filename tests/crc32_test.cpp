/*
 * Checks Crc32 against fixed byte strings with fixed results. It also checks that a CRC carries
 * forward: Crc32(previous, rest) over any pieces equals the CRC of the whole.
 */
#include "crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// A seed of 0 starts a fresh CRC.
std::uint32_t Crc(std::string_view bytes) { return Crc32(0, bytes.data(), bytes.size()); }

TEST(Crc32Test, KnownVectors) {
  const std::string million(1000000, 'a');
  const struct {
    std::string_view bytes;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string_view("\0\0\0\0", 4), 0x2144DF1Cu},
      {"\xFF\xFF\xFF\xFF", 0xFFFFFFFFu},
      {million, 0xDC25BFBCu},
  };
  // Only the first 40 bytes are printed on failure, so the million-byte case stays readable.
  for (const auto& c : cases) EXPECT_EQ(Crc(c.bytes), c.crc) << c.bytes.substr(0, 40);
}

// The 16-byte main loop and the byte tail must agree at every alignment and split.
TEST(Crc32Test, PiecesGiveTheCrcOfTheWhole) {
  std::string bytes(1000, '\0');
  // Multiplying by 131 gives varied bytes, so a wrong split does not hide behind runs of one
  // value.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  const std::uint32_t whole = Crc(bytes);
  // Splits at 15, 16, 17 and 31 put the boundary before, at, and after one 16-byte block.
  for (size_t split : {1u, 3u, 15u, 16u, 17u, 31u, 333u, 999u}) {
    const std::uint32_t first = Crc32(0, bytes.data(), split);
    EXPECT_EQ(Crc32(first, bytes.data() + split, bytes.size() - split), whole) << split;
  }
  std::uint32_t byByte = 0;
  for (char c : bytes) byByte = Crc32(byByte, &c, 1);
  EXPECT_EQ(byByte, whole);
  // A zero-length call must return the seed unchanged.
  EXPECT_EQ(Crc32(whole, bytes.data(), 0), whole);
}

}  // namespace
