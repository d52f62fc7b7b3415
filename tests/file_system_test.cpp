/*
 * Tests the Win32 file helpers in a fresh test folder. They cover telling files from folders,
 * binary whole-file reads, truncating writes, chunks, ranges and stamps, and reading a current
 * folder longer than MAX_PATH. Two tests swap file calls through CallsGuard. In the first,
 * MoveFileEx refuses a set number of times, to show that ReplaceFileWhole waits out a brief hold
 * and otherwise changes nothing. In the second, the file and search calls refuse the normal form
 * of long paths, and the whole launcher runs from a base folder past MAX_PATH. Tests that change
 * the current folder save it in a 32768-character buffer and set it back.
 */
#include "file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "file_system_testing.h"
#include "game_search_testing.h"
#include "launcher_run.h"
#include "support/call_fakes_win32.h"
#include "support/join_folder.h"
#include "support/test_files.h"

namespace {

class FileSystemTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTestFolder(L"fs"); }
  void TearDown() override { RemoveTree(folder_); }
  std::wstring folder_;
};

TEST_F(FileSystemTest, FileAndFolderAreToldApart) {
  WriteBytes(folder_ + L"\\f.txt", "x");
  CreateDirectoryW((folder_ + L"\\d").c_str(), nullptr);
  EXPECT_TRUE(FileExists(folder_ + L"\\f.txt"));
  EXPECT_FALSE(FolderExists(folder_ + L"\\f.txt"));
  EXPECT_TRUE(FolderExists(folder_ + L"\\d"));
  EXPECT_FALSE(FileExists(folder_ + L"\\d"));
  EXPECT_FALSE(FileExists(folder_ + L"\\missing"));
  EXPECT_FALSE(FolderExists(folder_ + L"\\missing"));
  // Both an empty path and an extended-form path holding a wildcard simply count as not existing.
  EXPECT_FALSE(FileExists(L""));
  EXPECT_FALSE(FolderExists(L"\\\\?\\bad\\*path"));
}

TEST_F(FileSystemTest, ReadWholeFileGivesBytesOrNothing) {
  // The length 7 is given explicitly because the bytes hold a NUL. The CR LF, the NUL and 0xFF
  // must all come back unchanged, so the read must not translate anything.
  const std::string bytes("a\r\nb\0c\xFF", 7);
  WriteBytes(folder_ + L"\\f.bin", bytes);
  EXPECT_EQ(ReadWholeFile(folder_ + L"\\f.bin"), bytes);
  EXPECT_EQ(ReadWholeFile(folder_ + L"\\missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(folder_), std::nullopt);  // a folder is no file
}

TEST_F(FileSystemTest, WriteWholeFileTruncates) {
  const std::wstring path = folder_ + L"\\w.txt";
  EXPECT_TRUE(WriteWholeFile(path, "a long first content"));
  // The second content is shorter, so any tail of the first left behind would show up in the read.
  EXPECT_TRUE(WriteWholeFile(path, "short"));
  EXPECT_EQ(ReadBytes(path), "short");
  // A missing parent folder makes the write fail; it is not created.
  EXPECT_FALSE(WriteWholeFile(folder_ + L"\\no-such-folder\\w.txt", "x"));
}

TEST_F(FileSystemTest, CurrentFolderIsReadWholeBeyondMaxPath) {
  std::wstring deep = folder_;
  // Each step adds 41 characters until the path reaches 400, well past the 260 of MAX_PATH.
  // Folders left from an earlier run are accepted.
  while (deep.size() < 400) {
    deep += L"\\" + std::wstring(40, L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  // 32768 characters is enough for the longest extended-form path Windows allows.
  wchar_t saved[32768];
  GetCurrentDirectoryW(32768, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(deep.c_str()));
  const std::wstring read = CurrentFolder();
  SetCurrentDirectoryW(saved);
  EXPECT_EQ(read, deep);
}

TEST_F(FileSystemTest, PiecesRangesAndStampsOfAFile) {
  const std::wstring path = folder_ + L"\\f.bin";
  WriteBytes(path, "0123456789");
  std::string pieces;
  char buffer[4];
  // With a 4-byte buffer, the 10 bytes arrive as 0123, 4567 and 89. After the second piece the
  // text is "0123|4567|", 10 characters, so the callback returns false and 89 never arrives. The
  // call still returns true, because stopping early is not a failure.
  EXPECT_TRUE(ReadFileInChunks(path, buffer, [&](std::string_view piece) {
    pieces += std::string(piece) + "|";
    return pieces.size() < 10;  // stops after the second piece
  }));
  EXPECT_EQ(pieces, "0123|4567|");
  EXPECT_FALSE(ReadFileInChunks(folder_ + L"\\missing", buffer, [](std::string_view) { return true; }));
  EXPECT_EQ(ReadFileRange(path, 7, 3), "789");
  EXPECT_EQ(ReadFileRange(path, 8, 3), std::nullopt);  // only two bytes are there
  EXPECT_EQ(ReadFileStamp(path)->size, 10u);
  // A folder has no file stamp.
  EXPECT_FALSE(ReadFileStamp(folder_));
}

// Windows refuses to replace a file that another program holds open without
// FILE_SHARE_DELETE (MoveFileEx: ERROR_SHARING_VIOLATION or ERROR_ACCESS_DENIED).
int g_refusals = 0;
// The count goes down on every call. Starting from 2, the first two calls are refused with
// ERROR_SHARING_VIOLATION and the third reaches MoveFileExW.
BOOL WINAPI MoveFileExRefusing(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (g_refusals-- > 0) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  return MoveFileExW(from, to, flags);
}

TEST_F(FileSystemTest, ReplaceFileWholeWaitsOutABriefHoldAndOtherwiseChangesNothing) {
  // The calls are given by position: the real GetFileAttributesW and CreateFileW, with only the
  // move replaced.
  const CallsGuard fake(SetFileSystemCallsForTesting, {&GetFileAttributesW, &CreateFileW, &MoveFileExRefusing});
  const std::wstring path = folder_ + L"\\cache.txt";
  WriteBytes(path, "old");
  // Two refusals are short enough to be waited out, so "new" is written. A thousand refusals
  // outlast the waiting, so the call fails and "old" stays.
  for (const auto& [refusals, replaced] : {std::pair{2, true}, std::pair{1000, false}}) {
    g_refusals = refusals;
    EXPECT_EQ(ReplaceFileWhole(path, "new"), replaced) << refusals;
    EXPECT_EQ(ReadBytes(path), replaced ? "new" : "old");
    WriteBytes(path, "old");
  }
  // The second case can leave refusals uncounted, so the count is cleared before the listing.
  g_refusals = 0;
  EXPECT_EQ(ListFolderFiles(folder_), std::vector<std::wstring>{L"cache.txt"});  // no temporary file left
}

// A whole run in a base folder beyond MAX_PATH, with the game beyond 300 characters, where
// the file calls refuse the normal form of such paths as Windows does (Wine takes any length).
// RetroArch lies in a short folder: no program starts in a working folder that long.
TEST_F(FileSystemTest, LauncherRunsInABaseFolderBeyondMaxPath) {
  // Only the normal form of over-long paths is refused here, so the run passes only if the
  // launcher reaches its own files through the extended form.
  const CallsGuard files(SetFileSystemCallsForTesting,
                         {&GetFileAttributesRefusingLongPaths, &CreateFileRefusingLongPaths});
  const CallsGuard search(SetGameSearchCallsForTesting,
                          {&CreateFileRefusingLongPaths, &GetFileInformationByHandleEx, &GetFileInformationByHandle,
                           &FindFirstFileExRefusingLongPaths, &FindNextFileW});
  // The base name is built from 225 'b' characters; the assertion confirms the full base path is
  // past 260.
  const std::wstring base = MakeJoinFolder(std::wstring(225, L'b')).base;
  ASSERT_GT(base.size(), 260u);
  CopyFileW((ThisProgramFolder() + L"\\retroarch_standin.exe").c_str(), (folder_ + L"\\retroarch.exe").c_str(), FALSE);
  // The extended form is taken literally: '/' and ".." must be resolved before it is made.
  WriteBytes(base + L"\\launcher-config.json", "{\"retroarchPath\": \"" + Narrow(folder_) +
                                                   "\\retroarch.exe\", \"coresPath\": \"cores/\", "
                                                   "\"gamesPath\": \"x/../games\"}");
  wchar_t saved[32768];
  GetCurrentDirectoryW(32768, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(base.c_str()));
  // The launcher runs with the long base as its current folder and reads its config there. The %20
  // in the link becomes the space in "Puzzle Game.gb".
  const int exitCode = RunLauncher({L"kovrin.exe", L"zelv://join?game=Puzzle%20Game.gb&core=examplecore&password=pw"});
  SetCurrentDirectoryW(saved);

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(ReadBytes(base + L"\\netplay-pass.cfg"), "netplay_password = \"pw\"\r\n");
  // RetroArch and the log get the normal form.
  const StandinRecord standin = WaitForStandin(folder_);
  EXPECT_EQ(standin.cwd, Narrow(folder_));
  ASSERT_FALSE(standin.argv.empty());
  // The game path keeps the configured "x/../games" exactly as written, followed by gb and the
  // game name joined with backslashes.
  EXPECT_EQ(standin.argv.back(), Narrow(base) + "\\x/../games\\gb\\Puzzle Game.gb");
  EXPECT_EQ(ReadLogMessages(base).back(), "RetroArch launched successfully.");
  // TearDown removes only the test folder, so the base is removed here.
  RemoveTree(base);
}
}  // namespace
