/*
 * Tests the POSIX log writer against faked system calls installed through
 * SetLogFileCallsForTesting. One fake write breaks output into interrupted, short and finally
 * disk-full calls. The test checks that lines still come out whole and that a line cut off by
 * ENOSPC leaves nothing behind. Another test holds an flock from a second descriptor to show
 * WriteLog waits for it. It then swaps in an flock that reports ENOLCK to show that lines are
 * written without waiting. The fixture runs each test in a fresh folder and returns to the
 * starting directory afterwards.
 */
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
using Clock = std::chrono::steady_clock;

// write(2) under a signal and on a filling disk: EINTR before anything is written, short
// counts, and ENOSPC once g_roomLeft bytes went out.
int g_writeCalls = 0;
size_t g_roomLeft = SIZE_MAX;
ssize_t WriteInterruptedShortAndFilling(int file, const void* bytes, size_t size) noexcept {
  // Even-numbered calls, starting with the first, fail with EINTR; once no room is left, every
  // call fails with ENOSPC instead.
  if (g_writeCalls++ % 2 == 0 || g_roomLeft == 0) {
    errno = g_roomLeft == 0 ? ENOSPC : EINTR;
    return -1;
  }
  // Each successful call writes at most 7 bytes; e.g. with g_roomLeft at 10, two successful calls
  // send 7 then 3 bytes, with an EINTR between them, and the next call fails with ENOSPC.
  const size_t part = std::min({size, size_t{7}, g_roomLeft});
  // SIZE_MAX stands for an unlimited disk, so it is never counted down.
  if (g_roomLeft != SIZE_MAX) g_roomLeft -= part;
  return write(file, bytes, part);
}

// What flock(2) answers on a file system without locks.
int FlockNotSupported(int, int) noexcept {
  errno = ENOLCK;
  return -1;
}

class LogPosixTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestFolder(L"log");
    ASSERT_EQ(chdir(Narrow(folder_).c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(fchdir(saved_), 0);
    close(saved_);
    RemoveTree(folder_);
  }
  // Opened while the member is built, before SetUp changes directory, so TearDown can go back
  // through fchdir.
  const int saved_ = open(".", O_RDONLY | O_CLOEXEC);
  std::wstring folder_;
};

TEST_F(LogPosixTest, CutWritesStillGiveWholeLinesAndALineThatDoesNotFitIsTakenBack) {
  const CallsGuard fake(SetLogFileCallsForTesting, {.write = &WriteInterruptedShortAndFilling});
  WriteLog("a line longer than one short write");
  WriteLogKeepingLineBreaks("a\nb");
  // Ten bytes cannot hold the stamped line, so its write ends in ENOSPC partway through; the
  // expected messages show no part of it stays in the file.
  g_roomLeft = 10;
  WriteLog("this line does not fit");
  g_roomLeft = SIZE_MAX;
  WriteLog("after");
  EXPECT_EQ(ReadLogMessages(folder_), (Messages{"a line longer than one short write", "a", "b", "after"}));
}

TEST_F(LogPosixTest, LinesWaitForAnotherWritersLockButNotForAFileSystemWithout) {
  const int holder = open("launcher-log.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // The holder's lock is released by closing its descriptor after 200 ms; the 150 ms check below
  // leaves slack for timer jitter.
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    close(holder);
  });
  Clock::time_point start = Clock::now();
  WriteLog("waited");
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
  release.join();

  const CallsGuard fake(SetLogFileCallsForTesting, {.lock = &FlockNotSupported});
  start = Clock::now();
  // Twenty lines in under 500 ms shows a failed lock costs no wait per line.
  for (int i = 0; i < 20; ++i) WriteLog("unlocked");
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  Messages expected(21, "unlocked");
  expected[0] = "waited";
  EXPECT_EQ(ReadLogMessages(folder_), expected);
}

}  // namespace
