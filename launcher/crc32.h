// CRC-32 as zip archives and RetroArch compute it: the reflected polynomial 0xEDB88320,
// all ones before and after. Pure code: the callers read the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues crc over size more bytes. Start with 0; Crc32(Crc32(0, a), b) is the CRC of a
// followed by b, so a file can be hashed in pieces. Crc32(0, "123456789", 9) == 0xCBF43926.
std::uint32_t Crc32(std::uint32_t crc, const void* data, size_t size);
