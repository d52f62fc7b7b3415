/*
 * Tests the POSIX file helpers in a fresh test folder for each test. Fake read, pread, write,
 * fsync and rename calls are swapped in through a CallsGuard around SetFileSystemCallsForTesting,
 * so interruptions, short reads and failing steps can be staged. Both read fakes share one global
 * toggle, so successive calls alternate between an EINTR failure and a one-byte read. Other tests
 * check that pipes, folders and devices are refused as files. They also check that a failed
 * replacement leaves the old bytes and no temporary file, and where RetroArch files are found for
 * an AppImage, a Debian install and a Flatpak.
 */
#include "file_system.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "content_resolution.h"
#include "file_system_testing.h"
#include "retroarch_files.h"
#include "support/calls_guard.h"
#include "support/test_files.h"

namespace {

// read(2) and pread(2) under signals on a slow file system: EINTR, then one byte at a time.
bool g_interrupt = false;
ssize_t ReadByteByByte(int file, void* buffer, size_t size) noexcept {
  // The toggle flips before it is tested, so calls alternate: one fails with EINTR, the next reads
  // at most one byte. A reader gets every byte only if it retries on EINTR and loops on short
  // reads.
  if ((g_interrupt = !g_interrupt)) return errno = EINTR, -1;
  return read(file, buffer, std::min<size_t>(size, 1));
}
ssize_t PreadByteByByte(int file, void* buffer, size_t size, off_t offset) noexcept {
  if ((g_interrupt = !g_interrupt)) return errno = EINTR, -1;
  return pread(file, buffer, std::min<size_t>(size, 1), offset);
}

// The steps of replacing a file failing on a full disk or a failing one.
ssize_t WriteUntilDiskFull(int file, const void* bytes, size_t size) noexcept {
  // If the caller passes what is still unwritten, "new bytes" (9 bytes) goes out as 3 and 3, and
  // the call with 3 left fails with ENOSPC, so the disk fills partway through the file.
  return size <= 3 ? (errno = ENOSPC, -1) : write(file, bytes, 3);
}
int FsyncFails(int) noexcept { return errno = EIO, -1; }
int RenameFails(const char*, const char*) noexcept { return errno = ENOSPC, -1; }

class FileSystemPosixTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTestFolder(L"fs"); }
  void TearDown() override { RemoveTree(folder_); }
  std::wstring folder_;
};

TEST_F(FileSystemPosixTest, ReadsCutShortOrInterruptedStillGiveEveryByte) {
  const CallsGuard fake(SetFileSystemCallsForTesting, {.read = &ReadByteByByte, .pread = &PreadByteByByte});
  const std::wstring path = folder_ + L"/f.bin";
  WriteBytes(path, "0123456789");
  EXPECT_EQ(ReadWholeFile(path), "0123456789");
  EXPECT_EQ(ReadFileRange(path, 7, 3), "789");
  // Offset 8 with length 3 reaches past the 10-byte end, where only 2 bytes exist, so the range
  // read gives nothing rather than a short result.
  EXPECT_EQ(ReadFileRange(path, 8, 3), std::nullopt);
}

// Opening a pipe to read it would wait for a writer that never comes.
TEST_F(FileSystemPosixTest, FoldersPipesAndDevicesAreNoFilesToRead) {
  ASSERT_EQ(mkfifo(Narrow(folder_ + L"/pipe").c_str(), 0644), 0);
  // The link points at the folder itself, yet only the pipe is listed. A symlink to a folder is
  // not listed as a file, while the pipe is listed even though reading it is refused.
  ASSERT_EQ(symlink(".", Narrow(folder_ + L"/link-to-folder").c_str()), 0);
  for (const std::wstring& path : {folder_ + L"/pipe", folder_, std::wstring(L"/dev/null")}) {
    EXPECT_EQ(ReadWholeFile(path), std::nullopt) << Narrow(path);
    EXPECT_EQ(ReadFileStamp(path), std::nullopt) << Narrow(path);
  }
  EXPECT_EQ(ListFolderFiles(folder_), std::vector<std::wstring>{L"pipe"});
}

TEST_F(FileSystemPosixTest, ReplaceFileWholeChangesNothingUnlessEveryStepSucceeds) {
  const std::wstring path = folder_ + L"/cache.txt";
  // Each fake breaks one step of the replacement: the write, the flush to disk, or the final
  // rename.
  for (const FileSystemCalls& failure : {FileSystemCalls{.write = &WriteUntilDiskFull},
                                         FileSystemCalls{.fsync = &FsyncFails}, FileSystemCalls{.rename = &RenameFails}}) {
    // The old content is written again on each pass so every failure starts from the same file.
    WriteBytes(path, "old");
    const CallsGuard fake(SetFileSystemCallsForTesting, failure);
    EXPECT_FALSE(ReplaceFileWhole(path, "new bytes"));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(ListFolderFiles(folder_), std::vector<std::wstring>{L"cache.txt"});  // no temporary file left
  }
  // Outside the loop no fake guard is in scope, so the real calls run and the replacement goes
  // through.
  EXPECT_TRUE(ReplaceFileWhole(path, "new bytes"));
  EXPECT_EQ(ReadBytes(path), "new bytes");
}

// Where each kind of RetroArch for Linux keeps its files, and what '~' and ':' stand for.
TEST_F(FileSystemPosixTest, RetroArchFilesAreWhereEachKindOfRetroArchKeepsThem) {
  // An unset HOME is saved as an empty string and later restored by setenv with that empty value.
  const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", Narrow(folder_).c_str(), 1);
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  // XDG_CONFIG_HOME is set only for the AppImage lookup, which puts its config under /xdg. It is
  // unset before the Debian lookup, which then falls back to HOME/.config.
  const RetroArchPlaces appImage = LocateRetroArchFiles(L"/opt/RetroArch.AppImage");
  unsetenv("XDG_CONFIG_HOME");
  const RetroArchPlaces debian = LocateRetroArchFiles(L"/usr/bin/retroarch");
  const std::wstring flatpak = L"/var/lib/flatpak/exports/bin/org.libretro.RetroArch";
  const std::wstring sandbox = folder_ + L"/.var/app/org.libretro.RetroArch/config/retroarch";
  ASSERT_EQ(system(("mkdir -p '" + Narrow(sandbox) + "'").c_str()), 0);
  // The sandbox config gives the info folder with a leading ':' and the playlists with a leading
  // '~'. The expectations below show '~' resolved to HOME and the ':' path left empty for a
  // Flatpak.
  WriteBytes(sandbox + L"/retroarch.cfg", "libretro_info_path = \":/info\"\nplaylist_directory = \"~/lists\"\n");
  const RetroArchPlaces flatpakPlaces = LocateRetroArchFiles(flatpak);
  const RetroArchFolderPaths flatpakFolders = FindRetroArchFolders(flatpak);
  setenv("HOME", savedHome.c_str(), 1);

  EXPECT_EQ(appImage.configFile, L"/xdg/retroarch/retroarch.cfg");
  EXPECT_EQ(appImage.startFolder, L"/opt");  // its own folder is not there yet
  EXPECT_EQ(debian.configFile, folder_ + L"/.config/retroarch/retroarch.cfg");
  EXPECT_EQ(debian.systemConfigFile, L"/etc/retroarch.cfg");
  EXPECT_EQ(debian.defaultInfoFolder, folder_ + L"/.config/retroarch/cores");
  EXPECT_EQ(flatpakPlaces.systemConfigFile, L"");  // the sandbox's /etc and /app lie elsewhere
  EXPECT_EQ(flatpakPlaces.startFolder, sandbox);
  EXPECT_EQ(flatpakFolders.info, L"");
  EXPECT_EQ(flatpakFolders.playlists, folder_ + L"/lists");
}

}  // namespace
