/*
 * Reads a zip archive's central directory through a read callback and turns it into the list of
 * files RetroArch can load. LocateDirectory finds the end record in the archive's last 64 KiB,
 * follows a zip64 locator when the classic fields are saturated, and checks that the directory
 * lies inside the archive and under the size caps. ReadZipDirectory then reads the whole directory
 * in one call and walks its entries by their own stated lengths. Each file entry becomes a
 * ZipMember or is counted as skipped, with only the first reason kept; a damaged or oversized
 * directory clears the members and sets error instead.
 */
#include "zip_directory.h"

#include <algorithm>

namespace {

// Record signatures and fixed sizes of the zip format (APPNOTE.TXT, sections 4.3.7 to 4.3.16).
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// Far more than any collection of games in one archive; a directory past these is no
// archive the player made.
constexpr std::uint64_t kMaxDirectoryBytes = 16u << 20;
constexpr std::uint64_t kMaxEntries = 65536;

// Stored and deflated, the methods RetroArch unpacks itself.
bool RetroArchUnpacks(std::uint16_t method) { return method == 0 || method == 8; }

// Zip stores every field little-endian. There is no bounds check here, so at plus the field's
// width must lie within bytes.
std::uint16_t Get16(std::string_view bytes, size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Get32(std::string_view bytes, size_t at) {
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}

std::uint64_t Get64(std::string_view bytes, size_t at) {
  return Get32(bytes, at) | static_cast<std::uint64_t>(Get32(bytes, at + 4)) << 32;
}

// Gives "more than 65536 members or 16 MiB of directory".
std::string TooLarge() {
  return "more than " + std::to_string(kMaxEntries) + " members or " + std::to_string(kMaxDirectoryBytes >> 20) +
         " MiB of directory";
}

// Where the central directory lies and how many entries it claims; a non-empty error means the
// other fields are not to be used.
struct DirectorySpan {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
  std::string error;
};

// The end record of a zip archive is the last one in its final 64 KiB whose comment ends
// where the archive ends; a shorter comment length is tolerated, as zip tools do.
std::optional<size_t> FindEndRecord(std::string_view tail) {
  if (tail.size() < kEndSize) return std::nullopt;
  // at-- > 0 runs at from tail.size() - 22 down to 0 inclusive, so the record nearest the end is
  // tried first; a 22-byte tail checks only at 0.
  for (size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    if (Get32(tail, at) != kEndSignature) continue;
    // The comment length at offset 20 must fit in the bytes that remain; a shorter one is
    // accepted.
    if (at + kEndSize + Get16(tail, at + 20) <= tail.size()) return at;
  }
  return std::nullopt;
}

DirectorySpan LocateDirectory(std::uint64_t archiveSize, const ReadArchiveBytes& read) {
  DirectorySpan span;
  // At most 22 + 65535 bytes; a 1000-byte archive is read whole from offset 0.
  const size_t tailSize = static_cast<size_t>(std::min<std::uint64_t>(archiveSize, kEndSize + kMaxCommentSize));
  const std::optional<std::string> tail = read(archiveSize - tailSize, tailSize);
  if (!tail) {
    span.error = "cannot be read";
    return span;
  }
  const std::optional<size_t> end = FindEndRecord(*tail);
  if (!end) {
    span.error = "no zip directory at its end";
    return span;
  }
  // Turns the record's place in the tail into its offset in the archive.
  const std::uint64_t endOffset = archiveSize - tailSize + *end;
  // The disk numbers at offsets 4 and 6 must both be zero.
  if (Get16(*tail, *end + 4) != 0 || Get16(*tail, *end + 6) != 0) {
    span.error = "spans several disks";
    return span;
  }
  span.entries = Get16(*tail, *end + 10);
  span.size = Get32(*tail, *end + 12);
  span.offset = Get32(*tail, *end + 16);
  std::uint64_t directoryEnd = endOffset;
  // Zip64: the classic record's fields are saturated and a locator stands just before it.
  const bool saturated = span.entries == 0xFFFF || span.size == 0xFFFFFFFF || span.offset == 0xFFFFFFFF;
  // endOffset >= 20 keeps endOffset - 20 from wrapping below zero.
  if (saturated && endOffset >= kZip64LocatorSize) {
    const std::optional<std::string> locator = read(endOffset - kZip64LocatorSize, kZip64LocatorSize);
    // Without a locator the saturated classic values are kept, and the bounds check below judges
    // them.
    if (locator && Get32(*locator, 0) == kZip64LocatorSignature) {
      const std::uint64_t recordOffset = Get64(*locator, 8);
      // The 56-byte zip64 record must end no later than where the locator starts.
      const std::optional<std::string> record =
          recordOffset <= endOffset - kZip64LocatorSize - kZip64EndSize ? read(recordOffset, kZip64EndSize)
                                                                        : std::nullopt;
      if (!record || Get32(*record, 0) != kZip64EndSignature) {
        span.error = "its zip64 directory record is missing";
        return span;
      }
      span.entries = Get64(*record, 32);
      span.size = Get64(*record, 40);
      span.offset = Get64(*record, 48);
      // With zip64, the directory must end before the zip64 record rather than before the classic
      // one.
      directoryEnd = recordOffset;
    }
  }
  // Written as size > end - offset so that offset + size is never computed and cannot overflow.
  if (span.offset > directoryEnd || span.size > directoryEnd - span.offset) {
    span.error = "its directory lies outside the archive";
  } else if (span.size > kMaxDirectoryBytes || span.entries > kMaxEntries) {
    span.error = TooLarge();
  }
  return span;
}

// The zip64 extra field holds, in this order, those of the unpacked size, packed size and
// header offset whose 32-bit fields are saturated.
bool ApplyZip64Extra(std::string_view extra, std::uint64_t& size, std::uint64_t& packed,
                     std::uint64_t& offset) {
  // Walks the id and length blocks of the extra field; a block running past the field makes the
  // sizes unknown.
  while (extra.size() >= 4) {
    const std::uint16_t id = Get16(extra, 0);
    const std::uint16_t length = Get16(extra, 2);
    if (length > extra.size() - 4) return false;
    if (id == kZip64ExtraId) {
      std::string_view data = extra.substr(4, length);
      // Only saturated fields take a value, in this order: with only packed saturated, the first 8
      // bytes go to packed, and size and offset keep their 32-bit values.
      for (std::uint64_t* field : {&size, &packed, &offset}) {
        if (*field != 0xFFFFFFFF) continue;
        if (data.size() < 8) return false;
        *field = Get64(data, 0);
        data.remove_prefix(8);
      }
      return true;
    }
    extra.remove_prefix(4 + length);
  }
  // With no zip64 block the sizes are known only when none of the three is saturated.
  return size != 0xFFFFFFFF && packed != 0xFFFFFFFF && offset != 0xFFFFFFFF;
}

// Counts every skipped file but keeps only the first reason, for the log.
void Skip(ZipDirectory& directory, std::string reason) {
  if (directory.skipped++ == 0) directory.skipReason = std::move(reason);
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Length from the lead byte: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4; a
    // continuation byte or 0xF8 and above gives 0.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // 0x7F >> length masks off the length marker: for length 2 that is 0x1F, the five payload
    // bits.
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example C0 80 decodes to 0, below the least two-byte value 0x80, so it is refused as
    // overlong.
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

}  // namespace

bool IsSafeZipMemberName(std::string_view name) {
  if (name.empty() || name.front() == '/' || !IsValidUtf8(name)) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '#' || c == ':') return false;
  }
  // start <= size lets the last part be checked too; "a/../b" splits into a, .., b and is refused,
  // while empty parts from "//" pass.
  for (size_t start = 0; start <= name.size();) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

ZipDirectory ReadZipDirectory(std::uint64_t archiveSize, const ReadArchiveBytes& read) {
  ZipDirectory directory;
  const DirectorySpan span = LocateDirectory(archiveSize, read);
  if (!span.error.empty()) {
    directory.error = span.error;
    return directory;
  }
  // span.size is at most kMaxDirectoryBytes here, so it fits in size_t.
  const std::optional<std::string> bytes = read(span.offset, static_cast<size_t>(span.size));
  if (!bytes) {
    directory.error = "its directory cannot be read";
    return directory;
  }
  // The count the archive states is not trusted: the directory's bytes end the loop.
  std::string_view rest = *bytes;
  for (std::uint64_t entries = 1; !rest.empty(); ++entries) {
    // The cap holds even when the end record stated a small count.
    if (entries > kMaxEntries) {
      directory.error = TooLarge();
      // Members are cleared so that an error never comes with a partial list.
      directory.members.clear();
      return directory;
    }
    if (rest.size() < kCentralSize || Get32(rest, 0) != kCentralSignature) {
      directory.error = "its directory is damaged";
      directory.members.clear();
      return directory;
    }
    // Fixed central header fields: flags at 8, method 10, CRC 16, packed size 20, size 24, the
    // three lengths 28 to 32, local header offset 42.
    const std::uint16_t flags = Get16(rest, 8);
    const std::uint16_t method = Get16(rest, 10);
    const std::uint32_t crc = Get32(rest, 16);
    std::uint64_t packed = Get32(rest, 20);
    std::uint64_t size = Get32(rest, 24);
    const size_t nameSize = Get16(rest, 28);
    const size_t extraSize = Get16(rest, 30);
    const size_t commentSize = Get16(rest, 32);
    std::uint64_t offset = Get32(rest, 42);
    // Three 16-bit lengths plus 46 cannot overflow size_t, so this sum is exact.
    if (kCentralSize + nameSize + extraSize + commentSize > rest.size()) {
      directory.error = "its directory is damaged";
      directory.members.clear();
      return directory;
    }
    const std::string name(rest.substr(kCentralSize, nameSize));
    const bool sizesKnown = ApplyZip64Extra(rest.substr(kCentralSize + nameSize, extraSize), size, packed, offset);
    // The entry is consumed before it is judged, so a skipped or folder entry still moves the walk
    // on.
    rest.remove_prefix(kCentralSize + nameSize + extraSize + commentSize);

    if (!name.empty() && name.back() == '/') continue;  // a folder
    if (!IsSafeZipMemberName(name)) {
      Skip(directory, "has a name that is not a plain relative UTF-8 path");
    } else if (flags & 0x1) {
      Skip(directory, "is encrypted");
    } else if (!RetroArchUnpacks(method)) {
      Skip(directory, "is packed with method " + std::to_string(method));
    } else if (!sizesKnown || offset > span.offset || packed > span.offset - offset ||
               kLocalHeaderSize + nameSize > span.offset - offset - packed) {
      Skip(directory, "lies outside the archive's data");
    } else {
      // packed and offset serve only the bounds check; a member keeps its name, CRC and unpacked
      // size.
      directory.members.push_back(ZipMember{name, crc, size});
    }
  }
  return directory;
}
