/*
 * These tests check ReadZipDirectory against archives built in memory by ZipArchive, some of them
 * patched byte by byte. The reader is given only the archive's size and a callback that returns a
 * byte range. The tests check that folders are dropped, that unusable members are skipped with a
 * reason, and that damaged archives give an error and no members at all.
 */
#include "zip_directory.h"

#include <gtest/gtest.h>

#include "support/zip_writer.h"

namespace {

ZipDirectory Read(const std::string& archive) {
  return ReadZipDirectory(archive.size(), [&](std::uint64_t offset, size_t size) -> std::optional<std::string> {
    // The check is written as size > archive.size() - offset so that offset + size cannot
    // overflow. A zero-length read at the very end returns "".
    if (offset > archive.size() || size > archive.size() - offset) return std::nullopt;
    return archive.substr(offset, size);
  });
}

std::uint32_t Crc(const std::string& bytes) { return Crc32(0, bytes.data(), bytes.size()); }

// Patches a little-endian 32-bit field.
std::string With32(std::string bytes, size_t at, std::uint32_t value) {
  // Byte i gets bits 8i to 8i+7. For example, 0x00010001 at end+4 sets both 16-bit disk numbers to
  // 1.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(ZipDirectoryTest, MembersComeFromTheDirectoryInBothFormsWithoutFoldersOrUnpacking) {
  const std::vector<ZipWriterMember> members = {
      {"roms/", ""}, {"roms/Zelv Test.gb", "rom bytes"}, {"Caf\xC3\xA9 (Deflated).gbc", "x", 0, 8}};
  // The three forms are plain, zip64, and a comment that begins with the end signature.
  for (const ZipWriterOptions& options : {ZipWriterOptions{}, ZipWriterOptions{true, ""},
                                          ZipWriterOptions{false, "PK\x05\x06" + std::string(30, 'z')}}) {
    const ZipDirectory directory = Read(ZipArchive(members, options));
    EXPECT_EQ(directory.error, "") << options.zip64;
    // The "roms/" folder is not listed. The member marked deflated is listed although its bytes
    // are plain, which shows the reader never unpacks.
    ASSERT_EQ(directory.members.size(), 2u) << options.zip64;
    EXPECT_EQ(directory.members[0].name, "roms/Zelv Test.gb");
    EXPECT_EQ(directory.members[0].crc32, Crc("rom bytes"));
    EXPECT_EQ(directory.members[0].size, 9u);
    EXPECT_EQ(directory.members[1].name, "Caf\xC3\xA9 (Deflated).gbc");
    EXPECT_EQ(directory.skipped, 0u);
  }
}

TEST(ZipDirectoryTest, MembersRetroArchCannotLoadOrThatLeaveTheArchiveAreSkippedOneByOne) {
  const struct {
    ZipWriterMember bad;
    const char* reason;
  } cases[] = {
      {{"locked.gb", "x", 1}, "is encrypted"},
      {{"lzma.gb", "x", 0, 14}, "is packed with method 14"},
      {{"../up.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"roms/../../up.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"/root.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"C:drive.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"back\\slash.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"hash#mark.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"line\nbreak.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"./dot.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"cp437 \x82.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
      {{"overlong \xC0\xAF.gb", "x"}, "has a name that is not a plain relative UTF-8 path"},
  };
  for (const auto& c : cases) {
    // The good member follows the bad one, so skipping must go on past it.
    const ZipDirectory directory = Read(ZipArchive({c.bad, {"good.gb", "ok"}}));
    EXPECT_EQ(directory.error, "") << c.bad.name;
    EXPECT_EQ(directory.skipped, 1u) << c.bad.name;
    EXPECT_EQ(directory.skipReason, c.reason) << c.bad.name;
    ASSERT_EQ(directory.members.size(), 1u) << c.bad.name;
    EXPECT_EQ(directory.members[0].name, "good.gb");
  }
}

TEST(ZipDirectoryTest, ArchivesThatLieOrAreCutAreNotReadAtAll) {
  const std::string archive = ZipArchive({{"a.gb", "aaaa"}, {"b.gb", "bb"}});
  // A 22-byte end record with no comment.
  const size_t end = archive.size() - 22;
  // Each central record is 46 fixed bytes plus a 4-byte name and has no extra field.
  const size_t directory = archive.size() - 22 - 2 * (46 + 4);
  // 65537 members make the 16-bit count wrap to 1.
  std::vector<ZipWriterMember> many(65537, ZipWriterMember{"m", ""});
  const std::string zip64 = ZipArchive({{"a.gb", "a"}}, {true, ""});
  // end+12 and end+16 are the directory size and offset, and directory+50 is the second record's
  // signature. 22+20+56 goes back past the end record, the locator and the zip64 record, to reach
  // the zip64 record's signature.
  const struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"", "no zip directory at its end"},
      {archive.substr(0, archive.size() - 1), "no zip directory at its end"},
      {archive.substr(0, directory + 10) + archive.substr(end), "its directory lies outside the archive"},
      {With32(archive, end + 16, 0x7FFFFFF0), "its directory lies outside the archive"},   // offset
      {With32(archive, end + 12, 0x7FFFFFF0), "its directory lies outside the archive"},   // size
      {With32(archive, directory + 50, 0x12345678), "its directory is damaged"},           // second record
      {With32(archive, end + 4, 0x00010001), "spans several disks"},
      {With32(zip64, zip64.size() - 22 - 20 - 56, 0), "its zip64 directory record is missing"},
      {ZipArchive(many), "more than 65536 members or 16 MiB of directory"},  // its count field wraps
  };
  for (const auto& c : cases) {
    const ZipDirectory read = Read(c.bytes);
    EXPECT_EQ(read.error, c.error) << c.bytes.size();
    EXPECT_TRUE(read.members.empty()) << c.bytes.size();
  }
  // A member whose stated size reaches into the directory is skipped, not trusted.
  const ZipDirectory lying = Read(With32(With32(archive, directory + 20, 1000), directory + 24, 1000));
  EXPECT_EQ(lying.skipReason, "lies outside the archive's data");
  EXPECT_EQ(lying.members.size(), 1u);
}

}  // namespace
