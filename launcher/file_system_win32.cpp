#include "file_system.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "file_system_testing.h"
#include "path_rules.h"

namespace {

FileSystemCalls g_calls;

}  // namespace

FileSystemCalls SetFileSystemCallsForTesting(const FileSystemCalls& calls) {
  return std::exchange(g_calls, calls);
}

std::wstring CurrentFolder() {
  // The folder can change between the two calls; retry until the buffer was big enough.
  for (;;) {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring folder(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, folder.data());
    if (length == 0) return {};
    if (length < needed) {
      folder.resize(length);
      return folder;
    }
  }
}

std::wstring PathForFileCalls(const std::wstring& path) {
  // Without the long path opt-in, Windows refuses longer paths in the normal form
  // (learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation).
  if (path.size() < kMaxPathLength || path.starts_with(kExtendedPathPrefix)) return path;
  // The extended form is taken literally: '/', "." and ".." must be resolved first.
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return ExtendedLengthPath(full);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = g_calls.getFileAttributes(PathForFileCalls(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = g_calls.getFileAttributes(PathForFileCalls(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  HANDLE file = g_calls.createFile(PathForFileCalls(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  // Read straight into a string of the file's size (and one byte more, for the read that
  // finds the end), so that a large playlist is neither copied nor moved while it grows.
  LARGE_INTEGER size{};
  std::string content(GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 30) ? static_cast<size_t>(size.QuadPart) + 1 : 4096, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(content.size() * 2);
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min<size_t>(content.size() - filled, 1u << 30));
    if (!ReadFile(file, content.data() + filled, want, &got, nullptr) || got == 0) break;
    filled += got;
  }
  CloseHandle(file);
  content.resize(filled);
  return content;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  HANDLE file = g_calls.createFile(PathForFileCalls(path).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return true;
}

bool FileExistsWithExactName(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  HANDLE found = FindFirstFileExW(PathForFileCalls(path).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                  nullptr, 0);
  if (found == INVALID_HANDLE_VALUE) return false;
  FindClose(found);
  // The listing gives the name as stored (and would give a match of '*' or '?' too).
  const size_t nameStart = path.find_last_of(L"\\/") + 1;
  return !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && path.compare(nameStart, std::wstring::npos, entry.cFileName) == 0;
}

std::vector<std::wstring> ListFolderFiles(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileExW(PathForFileCalls(JoinPath(folder, L"*")).c_str(), FindExInfoBasic,
                                    &entry, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(entry.cFileName);
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
  return names;
}

namespace {

HANDLE OpenForReading(const std::wstring& path, DWORD flags) {
  return g_calls.createFile(PathForFileCalls(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, flags, nullptr);
}

}  // namespace

bool ReadFileInChunks(const std::wstring& path, std::span<char> buffer,
                      const std::function<bool(std::string_view)>& take) {
  HANDLE file = OpenForReading(path, FILE_FLAG_SEQUENTIAL_SCAN);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(std::min<size_t>(buffer.size(), MAXDWORD)), &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0 || !take(std::string_view(buffer.data(), got))) break;
  }
  CloseHandle(file);
  return ok;
}

std::optional<std::string> ReadFileRange(const std::wstring& path, std::uint64_t offset, size_t size) {
  HANDLE file = OpenForReading(path, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes(size, '\0');
  size_t filled = 0;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
    while (filled < size) {
      DWORD got = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(size - filled, 1u << 24));
      if (!ReadFile(file, bytes.data() + filled, want, &got, nullptr) || got == 0) break;
      filled += got;
    }
  }
  CloseHandle(file);
  if (filled < size) return std::nullopt;
  return bytes;
}

std::optional<FileStamp> ReadFileStamp(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(PathForFileCalls(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  // The same values as the folder listing gives, so a file keeps one stamp however it is met.
  return FileStamp{(std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                   (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                       data.ftLastWriteTime.dwLowDateTime};
}

bool ReplaceFileWhole(const std::wstring& path, std::string_view bytes) {
  // A name of this process's own, so that two writers never share a half-written file.
  const std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                 std::to_wstring(GetTickCount64()) + L".tmp";
  HANDLE file = g_calls.createFile(PathForFileCalls(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 24));
    if (!WriteFile(file, bytes.data() + written, want, &put, nullptr) || put == 0) break;
    written += put;
  }
  CloseHandle(file);
  bool moved = false;
  // MoveFileEx with MOVEFILE_REPLACE_EXISTING swaps the name in one step on the same volume.
  // It fails while another program (a virus scanner, a search indexer) holds the old file
  // open without FILE_SHARE_DELETE, which lasts moments: a few tries, as for the log.
  for (int attempt = 0; written == bytes.size() && !moved && attempt < 5; ++attempt) {
    if (attempt > 0) Sleep(10);
    moved = g_calls.moveFile(PathForFileCalls(temporary).c_str(), PathForFileCalls(path).c_str(),
                             MOVEFILE_REPLACE_EXISTING);
    if (!moved && GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION) break;
  }
  if (!moved) DeleteFileW(PathForFileCalls(temporary).c_str());
  return moved;
}
