#include "log.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "interrupted_posix.h"
#include "log_line.h"
#include "log_testing.h"

namespace {

constexpr char kLogFileName[] = "launcher-log.txt";

// O_APPEND puts every write at the end of the file, in one step with the write itself.
constexpr int kLogFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;

// A writer that hangs with the lock may delay a line by this much, never stop the program.
constexpr auto kLockWait = std::chrono::seconds(1);

LogFileCalls g_calls;

std::string CurrentTimestamp() {
  const time_t now = time(nullptr);
  struct tm utc {};
  gmtime_r(&now, &utc);
  return FormatUtcTimestamp(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                            utc.tm_sec);
}

int OpenLogFile() {
  return RetryingOnInterrupt([] { return g_calls.open(kLogFileName, kLogFlags, 0666); });
}

// Writers serialise on an advisory lock of the whole file, which readers never see. NFS
// clients take it as a lock on the server, so writers on two machines wait for each other
// too. A file system without locks (ENOLCK, EINVAL, EOPNOTSUPP) costs no wait: the line is
// written at once without it, and O_APPEND still keeps it whole on a local disk.
bool AcquireWriterLock(int file) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (g_calls.lock(file, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void AppendLine(std::string_view message, LogLayout layout) {
  const int file = OpenLogFile();
  if (file < 0) return;
  const std::string line = FormatLogLine(CurrentTimestamp(), message, layout);
  const bool locked = AcquireWriterLock(file);
  // Under the lock the end of the file is where this line starts. A line that a full disk
  // (ENOSPC) or a quota cut off is taken back, so that the next line does not run on from
  // it; without the lock another writer's line may follow, and nothing is taken back.
  struct stat before {};
  const bool lineStartKnown = locked && fstat(file, &before) == 0;
  // A write that a signal cut short goes on with the rest, which then still follows the
  // part written: no other writer of ours appends while the lock is held.
  if (!WriteAll(file, line, g_calls.write) && lineStartKnown) {
    // Should this fail too, the next line starts where this one stopped.
    [[maybe_unused]] const int result = ftruncate(file, before.st_size);
  }
  close(file);  // releases the lock too
}

}  // namespace

void WriteLog(std::string_view message) { AppendLine(message, LogLayout::OneLine); }

void WriteLogKeepingLineBreaks(std::string_view text) { AppendLine(text, LogLayout::KeepLineBreaks); }

LogFileCalls SetLogFileCallsForTesting(const LogFileCalls& calls) { return std::exchange(g_calls, calls); }
