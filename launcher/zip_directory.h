// The members of a zip archive as its central directory lists them (zip64 too). Nothing is
// unpacked: the directory already holds each member's CRC-32 and size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ZipMember {
  std::string name;  // as stored, UTF-8; may hold folders inside the archive ("roms/a.gb")
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;  // unpacked
};

// size bytes of the archive from offset, or nothing when they cannot be read whole.
using ReadArchiveBytes = std::function<std::optional<std::string>(std::uint64_t offset, size_t size)>;

struct ZipDirectory {
  std::vector<ZipMember> members;  // the files RetroArch could load, in directory order
  size_t skipped = 0;              // files left out: encrypted, an unknown method, an unsafe name
  std::string skipReason;          // why the first of those was left out, for the log
  std::string error;               // not empty: the archive was not read at all, and why
};

// Reads the directory of an archive of archiveSize bytes through read. Folder entries are
// neither members nor skipped. Never trusts a size or offset the archive states.
ZipDirectory ReadZipDirectory(std::uint64_t archiveSize, const ReadArchiveBytes& read);

// A member name that names a file inside the archive and survives "archive.zip#member" on
// RetroArch's command line: valid UTF-8, not empty, no control bytes, no '\\', no '#', no
// ':' , no leading '/', no "." or ".." part.
bool IsSafeZipMemberName(std::string_view name);
