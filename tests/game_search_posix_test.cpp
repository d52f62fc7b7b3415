/*
 * Tests the POSIX walk of WalkGameFiles on a real temporary games folder, swapping its open and
 * stat calls through CallsGuard to imitate folders that refuse opening and file systems without
 * inode numbers. Each test builds files, folders, symbolic links or a pipe, then compares the
 * sorted paths the walk hands over, relative to the games folder.
 */
#include "game_search.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "game_search_testing.h"
#include "support/calls_guard.h"
#include "support/test_files.h"
#include "text_convert.h"

namespace {

using Paths = std::vector<std::string>;

// A folder the player may not read (root, who runs these tests, may read everything).
int OpenRefusingLocked(const char* path, int flags, ...) noexcept {
  // Only paths ending in "/locked" fail, with EACCES, so the sibling folder still opens and shows
  // that the walk goes on past a refusal.
  if (std::string_view(path).ends_with("/locked")) return errno = EACCES, -1;
  return open(path, flags);
}

// A file system without inode numbers, as some FUSE ones are.
int StatWithoutInodes(int folder, const char* name, struct stat* info, int flags) noexcept {
  const int result = fstatat(folder, name, info, flags);
  // Zeroed after the real call, even when that call fails, so the walk cannot tell folders apart
  // by inode.
  info->st_ino = 0;
  return result;
}

class GameSearchPosixTest : public testing::Test {
 protected:
  void SetUp() override { games_ = Narrow(MakeTestFolder(L"games")); }
  void TearDown() override { RemoveTree(Widen(games_)); }

  void File(const std::string& path) { WriteBytes(Widen(games_ + "/" + path), "rom"); }
  void Make(const std::string& folder) { CreateFolder(Widen(games_ + "/" + folder)); }
  void Link(const char* target, const std::string& path) { symlink(target, (games_ + "/" + path).c_str()); }

  // The files the walk hands over, by their paths below the games folder, sorted.
  Paths Walked() {
    Paths paths;
    WalkGameFiles(Widen(games_), [&](const GameFileEntry& file) {
      // Rebuilds the full path and strips the games folder and its separator, so
      // ".../games/a/x.gb" becomes "a/x.gb". Returning false lets the walk go on, as each test
      // expects every file.
      paths.push_back(WideToUtf8(std::wstring(file.folder) + L"/" + std::wstring(file.name)).substr(games_.size() + 1));
      return false;
    });
    // Sorted because the platform's listing order is not fixed.
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  std::string games_;
};

TEST_F(GameSearchPosixTest, LinkCyclesEndAndWhatIsNoFileIsPassedOver) {
  Make("a");
  File("a/x.gb");
  Link("..", "a/up");
  Link(".", "a/self");
  Link("missing", "broken");
  Link("loop1", "loop2");  // ELOOP
  Link("loop2", "loop1");
  ASSERT_EQ(mkfifo((games_ + "/pipe.gb").c_str(), 0644), 0);
  // Only the real file remains: up and self lead back into folders already walked, broken and the
  // loop pair resolve to nothing, and the pipe is no regular file even with a game extension.
  EXPECT_EQ(Walked(), Paths{"a/x.gb"});
}

TEST_F(GameSearchPosixTest, WithoutInodesOneLinkIsFollowedOnAPath) {
  const CallsGuard fake(SetGameSearchCallsForTesting, {.statAt = &StatWithoutInodes});
  File("x.gb");
  Link(".", "up");
  // With every inode zero the link is followed once, giving up/x.gb, and the walk stops before
  // up/up/x.gb.
  EXPECT_EQ(Walked(), (Paths{"up/x.gb", "x.gb"}));
}

TEST_F(GameSearchPosixTest, AFolderThatCannotBeOpenedHoldsNothing) {
  const CallsGuard fake(SetGameSearchCallsForTesting, {.open = &OpenRefusingLocked});
  Make("locked");
  File("locked/x.gb");
  Make("open");
  File("open/y.gb");
  EXPECT_EQ(Walked(), Paths{"open/y.gb"});
}

}  // namespace
