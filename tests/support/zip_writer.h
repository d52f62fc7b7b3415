// Small zip archives for tests: stored members, a central directory and its end record,
// laid out as any zip tool writes them; on request in the zip64 form that large archives use.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "crc32.h"

// The bytes are always written as-is. Flags and method only go into the headers, so a member
// marked deflated or encrypted still holds plain bytes.
struct ZipWriterMember {
  std::string name;
  std::string bytes;
  std::uint16_t flags = 0;   // bit 0: encrypted
  std::uint16_t method = 0;  // 0 stored, 8 deflated, 14 LZMA…
};

struct ZipWriterOptions {
  bool zip64 = false;  // saturated 32-bit fields, the sizes in zip64 records
  std::string comment;
};

// Each member's local header and data go first, then the central directory, then the end records
// and the comment. Both size fields hold the byte count, and each offset is the member's position
// in `local`.
inline std::string ZipArchive(const std::vector<ZipWriterMember>& members, const ZipWriterOptions& options = {}) {
  // Every field is written little-endian, low byte first. The wider writers are built from put16.
  const auto put16 = [](std::string& out, std::uint64_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto put32 = [&](std::string& out, std::uint64_t v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
  };
  const auto put64 = [&](std::string& out, std::uint64_t v) {
    put32(out, v & 0xFFFFFFFF);
    put32(out, v >> 32);
  };
  // OR-ing a field with 0xFFFFFFFF gives the all-ones marker that sends a reader to the zip64
  // values. Zero leaves the real value in place.
  const std::uint64_t saturated32 = options.zip64 ? 0xFFFFFFFF : 0;
  std::string local, central;
  for (const ZipWriterMember& member : members) {
    const std::uint32_t crc = Crc32(0, member.bytes.data(), member.bytes.size());
    const std::uint64_t size = member.bytes.size();
    const std::uint64_t offset = local.size();
    put32(local, 0x04034B50);
    // These are version needed 20, then flags, method, and a zero time and date.
    for (std::uint64_t v : {20u, std::uint32_t{member.flags}, std::uint32_t{member.method}, 0u, 0u}) put16(local, v);
    for (std::uint64_t v : {std::uint64_t{crc}, size, size}) put32(local, v);
    put16(local, member.name.size());
    put16(local, 0);
    local += member.name + member.bytes;
    // The zip64 extra field has id 1 and 24 bytes: uncompressed size, compressed size and local
    // offset, in the same order as the saturated fields.
    std::string extra;
    if (options.zip64) {
      put16(extra, 0x0001);
      put16(extra, 24);
      for (std::uint64_t v : {size, size, offset}) put64(extra, v);
    }
    put32(central, 0x02014B50);
    for (std::uint64_t v : {45u, 45u, std::uint32_t{member.flags}, std::uint32_t{member.method}, 0u, 0u}) put16(central, v);
    for (std::uint64_t v : {std::uint64_t{crc}, size | saturated32, size | saturated32}) put32(central, v);
    // These are the name, extra and comment lengths, the start disk and the internal attributes.
    // The 32-bit external attributes follow.
    for (size_t v : {member.name.size(), extra.size(), size_t{0}, size_t{0}, size_t{0}}) put16(central, v);
    put32(central, 0);
    put32(central, offset | saturated32);
    central += member.name + extra;
  }
  std::string end;
  if (options.zip64) {
    // The zip64 end record begins right after the central directory.
    const std::uint64_t record = local.size() + central.size();
    put32(end, 0x06064B50);
    // 44 is the rest of the record: 2+2+4+4+8+8+8+8 bytes.
    put64(end, 44);
    for (std::uint64_t v : {45u, 45u}) put16(end, v);
    for (std::uint64_t v : {0u, 0u}) put32(end, v);
    for (std::uint64_t v : {members.size(), members.size(), central.size(), local.size()}) put64(end, v);
    // The locator names disk 0, the record's offset, and 1 disk in total.
    put32(end, 0x07064B50);
    put32(end, 0);
    put64(end, record);
    put32(end, 1);
  }
  put32(end, 0x06054B50);
  // Without zip64, put16 keeps only the low 16 bits, so 65537 members are written as a count of 1.
  const std::uint64_t count = options.zip64 ? 0xFFFF : members.size();
  for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{0}, count, count}) put16(end, v);
  put32(end, central.size() | saturated32);
  put32(end, local.size() | saturated32);
  // The comment follows the end record, so a comment that holds the end signature makes a reader
  // search for the real one.
  put16(end, options.comment.size());
  return local + central + end + options.comment;
}
