// Test-only: the system calls of the log writer, so that tests can make them fail the way
// the platform can and a normal run does not. Production code never uses this header.
#pragma once

#ifdef _WIN32
#include <windows.h>

struct LogFileCalls {
  decltype(&CreateFileW) createFile = &CreateFileW;
  decltype(&LockFileEx) lockFile = &LockFileEx;
};
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

struct LogFileCalls {
  decltype(&::open) open = &::open;
  decltype(&::flock) lock = &::flock;
  decltype(&::write) write = &::write;
};
#endif

// Puts calls in place and returns the ones in use before.
LogFileCalls SetLogFileCallsForTesting(const LogFileCalls& calls);
