// Any bytes as a RetroArch playlist: either entries, each with a path, or an error and none.
#include <cstdint>

#include "fuzz_support.h"
#include "playlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes = FuzzBytes(data, size);
  const Playlist playlist = ParsePlaylist(bytes);
  FUZZ_CHECK(playlist.error.empty() || playlist.entries.empty());
  for (const PlaylistEntry& entry : playlist.entries) {
    FUZZ_CHECK(!entry.path.empty());
    FUZZ_CHECK(entry.crc32 != 0u);
  }
  return 0;
}
