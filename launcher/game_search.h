// Walking the games folder: every file below it, depth-first in listing order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One file met by the walk. The views last only for the call that gets them.
struct GameFileEntry {
  std::wstring_view folder;  // the full path of the folder that holds it
  std::wstring_view name;    // its name in that folder
  std::uint64_t size = 0;
  std::uint64_t writeTime = 0;  // as the platform's listing reports it; only ever compared
};

// Answers true to end the walk there.
using GameFileVisitor = std::function<bool(const GameFileEntry&)>;

// Depth-first walk in listing order; "." and ".." skipped; each file (not folder) goes to
// visit (on POSIX only regular files: no devices, pipes or sockets). Folders are followed,
// links included, but no link leads into a folder entered before, so link cycles end; a
// link whose target has no known identity (file id or inode 0) is followed only when no
// other such link lies on its path. On Windows a folder the file system cannot list through
// a handle is listed by name instead, and paths of any length work. A folder that cannot be
// listed at all holds nothing, and an entry that cannot be looked at is passed over. True
// when visit ended the walk.
bool WalkGameFiles(const std::wstring& folder, const GameFileVisitor& visit);

// The first file whose name equals name (case-sensitive) in the walk; its full path goes
// into result, which is untouched when nothing is found. False for a folder that does not
// exist.
bool FindFileRecursive(const std::wstring& folder, const std::string& name, std::wstring& result);
