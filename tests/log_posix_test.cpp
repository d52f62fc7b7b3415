#include "log.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "log_testing.h"
#include "support/calls_guard.h"
#include "support/test_files.h"

namespace {

using Messages = std::vector<std::string>;

// write(2) as a signal and a filling disk make it behave: EINTR before anything is written,
// short counts after, and ENOSPC once the disk is full.
int g_writeCalls = 0;
size_t g_roomLeft = SIZE_MAX;

ssize_t WriteInterruptedShortAndFilling(int file, const void* bytes, size_t size) noexcept {
  if (g_writeCalls++ % 2 == 0) {
    errno = EINTR;
    return -1;
  }
  if (g_roomLeft == 0) {
    errno = ENOSPC;
    return -1;
  }
  const size_t part = std::min({size, size_t{7}, g_roomLeft});
  if (g_roomLeft != SIZE_MAX) g_roomLeft -= part;
  return write(file, bytes, part);
}

// What flock(2) answers on file systems that have no locks.
int FlockNotSupported(int, int) noexcept {
  errno = ENOLCK;
  return -1;
}

class LogPosixTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestFolder(L"log");
    saved_ = open(".", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(chdir(Narrow(folder_).c_str()), 0);
    g_writeCalls = 0;
    g_roomLeft = SIZE_MAX;
  }
  void TearDown() override {
    EXPECT_EQ(fchdir(saved_), 0);
    close(saved_);
    RemoveTree(folder_);
  }

  std::wstring folder_;
  int saved_ = -1;
};

TEST_F(LogPosixTest, InterruptedAndShortWritesStillMakeWholeLines) {
  const CallsGuard fake(SetLogFileCallsForTesting, {.write = &WriteInterruptedShortAndFilling});
  WriteLog("a line longer than one short write");
  WriteLogKeepingLineBreaks("a\nb");
  EXPECT_EQ(ReadLogMessages(folder_), (Messages{"a line longer than one short write", "a", "b"}));
}

TEST_F(LogPosixTest, ALineTheDiskCannotHoldIsTakenBackWhole) {
  WriteLog("before");
  {
    const CallsGuard fake(SetLogFileCallsForTesting, {.write = &WriteInterruptedShortAndFilling});
    g_roomLeft = 10;
    WriteLog("this line does not fit");
  }
  WriteLog("after");
  EXPECT_EQ(ReadLogMessages(folder_), (Messages{"before", "after"}));
}

TEST_F(LogPosixTest, LinesWaitForAnotherWritersLockButNotForAFileSystemWithout) {
  const int holder = open("launcher-log.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    close(holder);
  });
  auto start = std::chrono::steady_clock::now();
  WriteLog("waited");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  release.join();

  const CallsGuard fake(SetLogFileCallsForTesting, {.lock = &FlockNotSupported});
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) WriteLog("unlocked");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  const Messages messages = ReadLogMessages(folder_);
  EXPECT_EQ(messages.front(), "waited");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "unlocked"), 20);
}

}  // namespace
