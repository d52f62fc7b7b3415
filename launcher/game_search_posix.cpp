#include "game_search.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <compare>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "game_search_testing.h"
#include "interrupted_posix.h"
#include "path_rules.h"
#include "text_convert.h"

// Names on Linux are bytes. Utf8ToWide keeps every byte that is not UTF-8 as an escape that
// WideToUtf8 turns back into that byte, so each file goes to the visitor, and from there to
// RetroArch, under exactly the name the folder holds: none is skipped and none renamed.

namespace {

GameSearchCalls g_calls;

// A folder's identity. The same folder reached through a link has the same identity.
struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FolderId&) const = default;
};

// Some FUSE file systems report inode 0 for everything: no identity at all.
std::optional<FolderId> IdOf(const struct stat& info) {
  if (info.st_ino == 0) return std::nullopt;
  return FolderId{info.st_dev, info.st_ino};
}

// Only a link can lead back to a folder already entered, so only folders reached through
// one are checked against those. (A bind mount, which only root can make, can too: such a
// loop ends where its paths grow past PATH_MAX and the open fails.)
enum class Reached { Top, Listing, Link };

struct CloseListing {
  void operator()(DIR* listing) const { closedir(listing); }
};

struct Search {
  const GameFileVisitor* visit;
  std::set<FolderId> entered;
};

struct Folder {
  std::string path;   // for the system
  std::wstring name;  // for the visitor
};

bool Walk(Search& search, const Folder& folder, std::optional<FolderId> id, Reached reached,
          bool unknownLinkAbove);

// One entry of a listing. Entries that cannot be looked at are passed over: a link that
// leads nowhere (ENOENT) or in a circle (ELOOP), one the player may not read (EACCES).
// Devices, pipes and sockets are no games, and reading a pipe would wait forever.
bool VisitEntry(Search& search, const Folder& folder, int listing, const dirent& entry, bool unknownLinkAbove) {
  const std::string_view name = entry.d_name;
  if (name == "." || name == "..") return false;
  bool isLink = entry.d_type == DT_LNK;
  struct stat info {};
  if (entry.d_type == DT_UNKNOWN) {
    if (g_calls.statAt(listing, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    isLink = S_ISLNK(info.st_mode);
  }
  if (g_calls.statAt(listing, entry.d_name, &info, 0) != 0) return false;
  const std::wstring wideName = Utf8ToWide(entry.d_name);
  if (S_ISDIR(info.st_mode)) {
    const Folder sub{folder.path + "/" + entry.d_name, JoinPath(folder.name, wideName)};
    return Walk(search, sub, IdOf(info), isLink ? Reached::Link : Reached::Listing, unknownLinkAbove);
  }
  if (!S_ISREG(info.st_mode)) return false;
  const std::uint64_t writeTime =
      static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
  return (*search.visit)(GameFileEntry{folder.name, wideName, static_cast<std::uint64_t>(info.st_size), writeTime});
}

bool Walk(Search& search, const Folder& folder, std::optional<FolderId> id, Reached reached,
          bool unknownLinkAbove) {
  if (reached == Reached::Link) {
    // Without an identity there is no telling where a link leads: one such link is followed
    // on each path, a second could close a cycle.
    if (id ? search.entered.contains(*id) : unknownLinkAbove) return false;
    if (!id) unknownLinkAbove = true;
  }
  if (id) search.entered.insert(*id);

  const int handle = RetryingOnInterrupt(
      [&] { return g_calls.open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY); });
  // A folder that cannot be opened (EACCES, or a path past PATH_MAX) holds nothing.
  if (handle < 0) return false;
  const std::unique_ptr<DIR, CloseListing> listing(fdopendir(handle));
  if (!listing) {
    close(handle);
    return false;
  }
  // readdir gives the entries in the file system's own order, as ls -f shows them; an
  // error part-way (EIO) ends this folder's listing with what came before it.
  while (const dirent* entry = readdir(listing.get())) {
    if (VisitEntry(search, folder, dirfd(listing.get()), *entry, unknownLinkAbove)) return true;
  }
  return false;
}

}  // namespace

GameSearchCalls SetGameSearchCallsForTesting(const GameSearchCalls& calls) {
  return std::exchange(g_calls, calls);
}

bool WalkGameFiles(const std::wstring& folder, const GameFileVisitor& visit) {
  const Folder top{WideToUtf8(folder), folder};
  struct stat info {};
  if (g_calls.statAt(AT_FDCWD, top.path.c_str(), &info, 0) != 0 || !S_ISDIR(info.st_mode)) return false;
  Search search{&visit, {}};
  return Walk(search, top, IdOf(info), Reached::Top, false);
}
