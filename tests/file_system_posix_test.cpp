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

// read(2) and pread(2) as a signal and a slow file system make them behave: EINTR before
// anything is read, one byte at a time after.
bool g_interrupt = false;

ssize_t ReadByteByByte(int file, void* buffer, size_t size) noexcept {
  if ((g_interrupt = !g_interrupt)) {
    errno = EINTR;
    return -1;
  }
  return read(file, buffer, std::min<size_t>(size, 1));
}

ssize_t PreadByteByByte(int file, void* buffer, size_t size, off_t offset) noexcept {
  if ((g_interrupt = !g_interrupt)) {
    errno = EINTR;
    return -1;
  }
  return pread(file, buffer, std::min<size_t>(size, 1), offset);
}

// The ways the steps of replacing a file fail on a full disk or a failing one.
ssize_t WriteUntilDiskFull(int file, const void* bytes, size_t size) noexcept {
  if (size <= 3) {
    errno = ENOSPC;
    return -1;
  }
  return write(file, bytes, 3);
}
int FsyncFails(int) noexcept {
  errno = EIO;
  return -1;
}
int RenameFails(const char*, const char*) noexcept {
  errno = ENOSPC;  // no room for the new directory entry
  return -1;
}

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
  EXPECT_EQ(ReadFileRange(path, 8, 3), std::nullopt);
  std::string pieces;
  EXPECT_TRUE(ReadFileInChunks(path, 4, [&](std::string_view piece) {
    pieces += piece;
    return true;
  }));
  EXPECT_EQ(pieces, "0123456789");
}

// Opening a pipe to read it would wait for a writer that never comes.
TEST_F(FileSystemPosixTest, FoldersPipesAndDevicesAreNoFilesToRead) {
  WriteBytes(folder_ + L"/f", "x");
  ASSERT_EQ(mkfifo(Narrow(folder_ + L"/pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(Narrow(folder_ + L"/d").c_str(), 0755), 0);
  ASSERT_EQ(symlink("d", Narrow(folder_ + L"/link-to-d").c_str()), 0);
  ASSERT_EQ(symlink("f", Narrow(folder_ + L"/link-to-f").c_str()), 0);
  for (const std::wstring& path : {folder_ + L"/pipe", folder_ + L"/d", std::wstring(L"/dev/null")}) {
    EXPECT_EQ(ReadWholeFile(path), std::nullopt) << Narrow(path);
    EXPECT_EQ(ReadFileStamp(path), std::nullopt) << Narrow(path);
  }
  EXPECT_TRUE(FolderExists(folder_ + L"/link-to-d"));
  std::vector<std::wstring> files = ListFolderFiles(folder_);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::wstring>{L"f", L"link-to-f", L"pipe"}));
}

TEST_F(FileSystemPosixTest, ReplaceFileWholeChangesNothingUnlessEveryStepSucceeds) {
  const std::wstring path = folder_ + L"/cache.txt";
  const FileSystemCalls failures[] = {{.write = &WriteUntilDiskFull}, {.fsync = &FsyncFails}, {.rename = &RenameFails}};
  for (const FileSystemCalls& failure : failures) {
    WriteBytes(path, "old");
    const CallsGuard fake(SetFileSystemCallsForTesting, failure);
    EXPECT_FALSE(ReplaceFileWhole(path, "new bytes"));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(ListFolderFiles(folder_), std::vector<std::wstring>{L"cache.txt"});  // no temporary file left
  }
  EXPECT_TRUE(ReplaceFileWhole(path, "new bytes"));
  EXPECT_EQ(ReadBytes(path), "new bytes");
}

// Where RetroArch for Linux keeps its files, and what '~' and ':' stand for in them.
TEST_F(FileSystemPosixTest, RetroArchFilesAreWhereEachKindOfRetroArchKeepsThem) {
  struct RestoreHome {
    const std::string saved = getenv("HOME") ? getenv("HOME") : "";
    ~RestoreHome() { setenv("HOME", saved.c_str(), 1); }
  } restoreHome;
  const std::string home = Narrow(folder_);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  const std::wstring flatpak = L"/var/lib/flatpak/exports/bin/org.libretro.RetroArch";
  struct Case {
    std::wstring retroarch;
    const char* xdgConfig;
    std::wstring config, systemConfig, info, start;
  };
  const std::wstring own = folder_ + L"/.config/retroarch";
  const std::wstring sandbox = folder_ + L"/.var/app/org.libretro.RetroArch/config/retroarch";
  const Case cases[] = {
      {L"/usr/bin/retroarch", nullptr, own + L"/retroarch.cfg", L"/etc/retroarch.cfg", own + L"/cores", L"/usr/bin"},
      {L"/opt/RetroArch.AppImage", "/xdg", L"/xdg/retroarch/retroarch.cfg", L"/etc/retroarch.cfg",
       L"/xdg/retroarch/cores", L"/opt"},
      {flatpak, "/xdg", sandbox + L"/retroarch.cfg", L"", sandbox + L"/cores", L"/var/lib/flatpak/exports/bin"},
  };
  for (const Case& c : cases) {
    if (c.xdgConfig) setenv("XDG_CONFIG_HOME", c.xdgConfig, 1);
    const RetroArchPlaces places = LocateRetroArchFiles(c.retroarch);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(places.configFile, c.config);
    EXPECT_EQ(places.systemConfigFile, c.systemConfig);
    EXPECT_EQ(places.defaultInfoFolder, c.info);
    EXPECT_EQ(places.startFolder, c.start);
  }

  // Once RetroArch made its folder, it starts there, and its retroarch.cfg is read.
  ASSERT_EQ(system(("mkdir -p '" + home + "/.var/app/org.libretro.RetroArch/config/retroarch'").c_str()), 0);
  WriteBytes(sandbox + L"/retroarch.cfg", "libretro_info_path = \":/info\"\nplaylist_directory = \"~/lists\"\n");
  EXPECT_EQ(LocateRetroArchFiles(flatpak).startFolder, sandbox);
  const RetroArchFolderPaths folders = FindRetroArchFolders(flatpak);
  EXPECT_EQ(folders.info, L"");  // the sandbox's /app/bin is not to be seen from outside
  EXPECT_EQ(folders.playlists, folder_ + L"/lists");
}

}  // namespace
