/*
 * Tests the Windows log writer's line format and what it does when opening or locking the log
 * fails. The fixture makes a fresh folder current for each test because the log file is created in
 * the current directory. Fake CreateFileW and LockFileEx functions are installed through
 * SetLogFileCallsForTesting with a CallsGuard; they read globals that a test sets before each
 * write. The checks cover stamped lines ending in CR LF, UTC time, quickly dropping a line while
 * another handle holds the file, which open errors are retried, a reader open during a write, and
 * several threads writing at once.
 */
#include "log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "log_testing.h"
#include "support/call_fakes_win32.h"
#include "support/test_files.h"

namespace {

// Fakes for the writer's Win32 calls; plain functions, so their state is file-wide.
DWORD g_openError = 0;
int g_openFailuresLeft = 0;
int g_openCalls = 0;

HANDLE WINAPI CreateFileFailingFirst(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile) {
  // Counts every open so a case can bound the retries; the first g_openFailuresLeft calls fail
  // with g_openError and later ones open the real file.
  ++g_openCalls;
  if (g_openFailuresLeft > 0) {
    --g_openFailuresLeft;
    SetLastError(g_openError);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

// What some redirectors and third-party file systems answer to every lock request.
BOOL WINAPI LockFileExNotSupported(HANDLE, DWORD, DWORD, DWORD, DWORD, LPOVERLAPPED) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestFolder(L"log");
    // 32768 wide characters covers the longest path the wide Win32 calls accept, matching the size
    // of saved_.
    GetCurrentDirectoryW(32768, saved_);
    SetCurrentDirectoryW(folder_.c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryW(saved_);
    RemoveTree(folder_);
  }
  std::string Content() { return ReadBytes(folder_ + L"\\launcher-log.txt"); }

  std::wstring folder_;
  wchar_t saved_[32768];
};

TEST_F(LogTest, CreatesTheFileAndWritesOneStampedLine) {
  WriteLog("hello");
  const std::string content = Content();
  // The bracketed stamp is 22 characters, 23 with the space after it, and the line ends in CR LF.
  EXPECT_TRUE(std::regex_match(content, std::regex(R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\] hello\r\n)")))
      << content;
}

TEST_F(LogTest, AppendsAndStoresLineFeedsAsCrLf) {
  WriteLog("first");
  // An empty message still makes a line of stamp and space, so substr(22) below is a single space.
  WriteLog("");
  // Each line feed starts a new CR LF line and only the first part is stamped, which is why
  // lines[3] and lines[4] are compared whole.
  WriteLogKeepingLineBreaks("a\nb\nc");
  const std::vector<std::string> lines = SplitCrLfLines(Content());
  ASSERT_EQ(lines.size(), 5u);
  // Offset 23 skips the bracketed stamp and its space.
  EXPECT_EQ(lines[0].substr(23), "first");
  EXPECT_EQ(lines[1].substr(22), " ");
  EXPECT_EQ(lines[2].substr(23), "a");
  EXPECT_EQ(lines[3], "b");
  EXPECT_EQ(lines[4], "c");
}

TEST_F(LogTest, TimestampIsUtc) {
  SYSTEMTIME before;
  GetSystemTime(&before);
  WriteLog("t");
  const std::string content = Content();
  char expectedHour[4];
  // Builds e.g. T09 for 9 o'clock UTC, matching the T and hour at offsets 11 to 13 of the line;
  // offset 20 holds the Z.
  snprintf(expectedHour, sizeof expectedHour, "T%02d", before.wHour);
  // Unless the hour turned over between the two reads, the logged hour is the UTC hour.
  SYSTEMTIME after;
  GetSystemTime(&after);
  if (after.wHour == before.wHour) {
    EXPECT_EQ(content.substr(11, 3), expectedHour);
  }
  EXPECT_EQ(content[20], 'Z');
}

TEST_F(LogTest, FileHeldWithoutSharingDropsTheLineAndReturns) {
  // A handle opened with share mode 0 refuses every other open, so the writer's opens fail with a
  // sharing violation while it is held.
  HANDLE holder = CreateFileW((folder_ + L"\\launcher-log.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const ULONGLONG start = GetTickCount64();
  WriteLog("dropped");
  // Under 500 ms shows the writer gives up after a bounded number of tries rather than waiting for
  // the holder.
  EXPECT_LT(GetTickCount64() - start, 500u);
  CloseHandle(holder);
  WriteLog("after");
  EXPECT_EQ(ReadLogMessages(folder_), std::vector<std::string>{"after"});
}

TEST_F(LogTest, OpenIsRetriedOnlyWhileTheFileIsBrieflyHeld) {
  struct Case {
    DWORD error;
    int failures;
    bool written;
    int maxCalls;
  };
  // Each case sets how many opens fail and the most opens allowed; e.g. two sharing violations
  // followed by success take three calls and write the line.
  const Case cases[] = {
      {ERROR_SHARING_VIOLATION, 2, true, 3},     // a scanner's moment
      {ERROR_SHARING_VIOLATION, 1000, false, 10}, // held for good: a few tries, then dropped
      {ERROR_ACCESS_DENIED, 1, false, 1},         // a read-only file is not waited for
  };
  const CallsGuard fake(SetLogFileCallsForTesting, {.createFile = &CreateFileFailingFirst});
  for (const Case& c : cases) {
    g_openError = c.error;
    g_openFailuresLeft = c.failures;
    g_openCalls = 0;
    // Lines are counted before each write because the log keeps the lines of earlier cases in the
    // loop.
    const size_t before = ReadLogMessages(folder_).size();
    WriteLog("held");
    EXPECT_EQ(ReadLogMessages(folder_).size(), before + (c.written ? 1 : 0)) << c.error << " x" << c.failures;
    EXPECT_LE(g_openCalls, c.maxCalls) << c.error << " x" << c.failures;
  }
}

TEST_F(LogTest, AFileSystemWithoutLocksCostsNoWaitPerLine) {
  // A lock call that always fails with ERROR_NOT_SUPPORTED must not be waited on: twenty lines
  // finish in under 500 ms and all are still written in order.
  const CallsGuard fake(SetLogFileCallsForTesting, {.lockFile = &LockFileExNotSupported});
  std::vector<std::string> expected;
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < 20; ++i) {
    expected.push_back("line " + std::to_string(i));
    WriteLog(expected.back());
  }
  EXPECT_LT(GetTickCount64() - start, 500u);
  EXPECT_EQ(ReadLogMessages(folder_), expected);
}

TEST_F(LogTest, ReadersAreNotBlockedWhileALineIsWritten) {
  WriteLog("x");
  // Sharing read and write keeps this handle open while the next line is written; a successful
  // read afterwards shows the writer did not lock the reader out.
  HANDLE reader = CreateFileW((folder_ + L"\\launcher-log.txt").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  WriteLog("y");
  char buffer[256];
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &got, nullptr));
  EXPECT_GT(got, 0u);
  CloseHandle(reader);
}

TEST_F(LogTest, ThreadsWritingAtOnceLoseNoLine) {
  constexpr int kThreads = 8;
  constexpr int kLines = 50;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread writes 50 distinct lines; the count below expects every one exactly once, so a
    // lost or doubled line fails.
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) WriteLog("writer " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  for (std::thread& writer : writers) writer.join();
  const std::vector<std::string> messages = ReadLogMessages(folder_);
  ASSERT_EQ(messages.size(), static_cast<size_t>(kThreads * kLines));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kLines; ++i)
      EXPECT_EQ(std::count(messages.begin(), messages.end(),
                           "writer " + std::to_string(t) + " line " + std::to_string(i)), 1);
}

}  // namespace
