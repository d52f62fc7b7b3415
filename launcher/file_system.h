// The few file system operations the launcher needs, by UTF-16 path.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The process's current directory, read whole whatever its length; "" on failure.
std::wstring CurrentFolder();

// The form of a full path to hand to file system calls: unchanged while it is shorter than
// MAX_PATH, otherwise normalised and in the extended form ("\\?\C:\…", "\\?\UNC\…"), which
// Windows accepts at any length. Only for the calls: logs and RetroArch get the normal form.
std::wstring PathForFileCalls(const std::wstring& path);

// An entry exists and is not a folder / exists and is a folder. Both false when the
// attributes cannot be read.
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);

// A file (not a folder) is there under exactly the last name of path. Windows opens a file
// under any spelling of its name's case; this answers false for any but the stored one.
bool FileExistsWithExactName(const std::wstring& path);

// The names of the files (not folders) directly in folder, in listing order; empty when it
// cannot be listed.
std::vector<std::wstring> ListFolderFiles(const std::wstring& folder);

// The whole content of a file, or nothing when it cannot be opened (missing, no access,
// a folder of that name).
std::optional<std::string> ReadWholeFile(const std::wstring& path);

// Reads the file from its start into buffer, one piece at a time, handing each to take, until
// its end or until take answers false. False when the file cannot be opened or a read fails.
// The caller's buffer serves file after file: nothing is allocated per file.
bool ReadFileInChunks(const std::wstring& path, std::span<char> buffer,
                      const std::function<bool(std::string_view)>& take);

// size bytes of the file from offset, or nothing when they cannot be read whole.
std::optional<std::string> ReadFileRange(const std::wstring& path, std::uint64_t offset, size_t size);

// The file's size and last write time (as the directory listing reports it), or nothing.
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t writeTime = 0;
};
std::optional<FileStamp> ReadFileStamp(const std::wstring& path);

// Writes the bytes to a new file beside path and moves it over path in one step, so that a
// reader sees the old file or the new one, never a part; writers racing each other leave one
// whole file. False (and nothing changed) when any step fails.
bool ReplaceFileWhole(const std::wstring& path, std::string_view bytes);

// Creates or truncates the file and writes the bytes. False only when it cannot be
// opened for writing; a failing write after a good open is not detected.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes);
