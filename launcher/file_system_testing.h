// Test-only access to the system calls of file_system_*.cpp, so that tests can make them
// fail the way the platform does where a normal run (or Wine) does not. Production code
// never calls the setter.
#pragma once

#ifdef _WIN32
#include <windows.h>

struct FileSystemCalls {
  decltype(&GetFileAttributesW) getFileAttributes = &GetFileAttributesW;
  decltype(&CreateFileW) createFile = &CreateFileW;
  decltype(&MoveFileExW) moveFile = &MoveFileExW;
};
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

struct FileSystemCalls {
  decltype(&::open) open = &::open;
  decltype(&::read) read = &::read;
  decltype(&::pread) pread = &::pread;
  decltype(&::write) write = &::write;
  decltype(&::fsync) fsync = &::fsync;
  decltype(&::rename) rename = &::rename;
};
#endif

// Puts calls in place and returns the ones in use before.
FileSystemCalls SetFileSystemCallsForTesting(const FileSystemCalls& calls);
