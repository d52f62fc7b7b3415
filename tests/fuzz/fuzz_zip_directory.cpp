// Any bytes as a zip archive: nothing is read outside it, and every member is one that
// RetroArch can be given as "archive.zip#member" without leaving the archive.
#include <cstdint>

#include "fuzz_support.h"
#include "zip_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view archive = FuzzBytes(data, size);
  const ZipDirectory directory = ReadZipDirectory(archive.size(), [&](std::uint64_t offset, size_t count) {
    FUZZ_CHECK(offset <= archive.size() && count <= archive.size() - offset);
    return std::optional<std::string>(archive.substr(offset, count));
  });
  FUZZ_CHECK(directory.error.empty() || directory.members.empty());
  FUZZ_CHECK((directory.skipped == 0) == directory.skipReason.empty());
  for (const ZipMember& member : directory.members) {
    FUZZ_CHECK(IsSafeZipMemberName(member.name));
  }
  return 0;
}
