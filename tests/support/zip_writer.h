// Small zip archives for tests: stored members, a central directory and its end record,
// laid out as any zip tool writes them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "crc32.h"

struct ZipWriterMember {
  std::string name;
  std::string bytes;
  std::uint16_t flags = 0;  // bit 0: encrypted
};

inline std::string ZipArchive(const std::vector<ZipWriterMember>& members) {
  const auto put16 = [](std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto put32 = [&](std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  std::string local, central;
  for (const ZipWriterMember& member : members) {
    const std::uint32_t crc = Crc32(0, member.bytes.data(), member.bytes.size());
    const auto size = static_cast<std::uint32_t>(member.bytes.size());
    const auto nameSize = static_cast<std::uint32_t>(member.name.size());
    const auto offset = static_cast<std::uint32_t>(local.size());
    put32(local, 0x04034B50);
    for (std::uint32_t v : {20u, std::uint32_t{member.flags}, 0u, 0u, 0u}) put16(local, v);
    for (std::uint32_t v : {crc, size, size}) put32(local, v);
    put16(local, nameSize);
    put16(local, 0);
    local += member.name + member.bytes;
    put32(central, 0x02014B50);
    for (std::uint32_t v : {20u, 20u, std::uint32_t{member.flags}, 0u, 0u, 0u}) put16(central, v);
    for (std::uint32_t v : {crc, size, size}) put32(central, v);
    for (std::uint32_t v : {nameSize, 0u, 0u, 0u, 0u}) put16(central, v);
    put32(central, 0);
    put32(central, offset);
    central += member.name;
  }
  std::string end;
  put32(end, 0x06054B50);
  const auto count = static_cast<std::uint32_t>(members.size());
  for (std::uint32_t v : {0u, 0u, count, count}) put16(end, v);
  put32(end, static_cast<std::uint32_t>(central.size()));
  put32(end, static_cast<std::uint32_t>(local.size()));
  put16(end, 0);
  return local + central + end;
}
