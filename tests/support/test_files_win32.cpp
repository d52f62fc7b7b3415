/*
 * Windows helpers that tests use to work with real files: UTF-8 and UTF-16 conversion, a fresh
 * scratch folder per call, recursive deletion, whole-file writes and reads, and the folder of the
 * running program. MakeTestFolder depends on RemoveTree to clear a folder of the same name before
 * creating it. Failures from the Windows calls are not reported: writers do nothing, and readers
 * return an empty string or false.
 */
#include "support/test_files.h"

#include <windows.h>

#include <atomic>

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call passes no buffer and gets back the byte count; the second call fills a string
  // of exactly that size. The explicit length means embedded NULs are converted instead of ending
  // the text, and no terminator is counted. If the first call returns 0, the result is an empty
  // string.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  // This works in the same two passes as Narrow, but counts UTF-16 units instead of bytes.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::wstring MakeTestFolder(const std::wstring& name) {
  // The counter keeps folders made with the same name, in the same process and in the same tick
  // apart.
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  // GetTempPathW returns a path ending in a backslash, so the root name is appended directly.
  // Creating a root that already exists fails harmlessly.
  std::wstring root = std::wstring(temp) + L"zelv-tests";
  CreateDirectoryW(root.c_str(), nullptr);
  // Wine reuses small process ids from one session to the next, so the time is part of
  // the name too: a folder left behind by an earlier run is never taken for this one.
  const std::wstring folder = root + L"\\" + name + L"-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void RemoveTree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // DeleteFileW fails on a read-only file, so its attributes are reset first.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    return;
  }
  // A junction or directory link is removed as the link itself and is not recursed into, so
  // deletion never follows it into its target.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    if (!RemoveDirectoryW(path.c_str())) DeleteFileW(path.c_str());
    return;
  }
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // The "." and ".." entries must be skipped, or the recursion would climb out of the tree or
      // loop forever.
      if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
  }
  // This only succeeds once every entry has been deleted.
  RemoveDirectoryW(path.c_str());
}

void CreateFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // If the file cannot be created, nothing is written and the caller is not told.
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadBytes(const std::wstring& path) {
  // Sharing write and delete access lets the test read a file that the program under test still
  // holds open.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing file and an empty file both give "".
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char buffer[8192];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
  CloseHandle(file);
  return content;
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ThisProgramFolder() {
  // 32768 wide characters holds the longest extended-length path.
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  std::wstring full(path, length);
  // The result is cut before the last separator, so it has no trailing backslash.
  return full.substr(0, full.find_last_of(L"\\/"));
}
