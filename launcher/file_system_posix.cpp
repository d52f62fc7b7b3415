#include "file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "file_system_testing.h"
#include "interrupted_posix.h"
#include "path_rules.h"
#include "text_convert.h"

namespace {

FileSystemCalls g_calls;

// Paths are UTF-8 bytes to the system; text_convert keeps names that are not UTF-8 intact.
std::string SystemPath(const std::wstring& path) { return WideToUtf8(path); }

// One open descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the file system reported no error (NFS reports late
  // write errors here).
  bool Close() { return close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Only regular files are read: a folder, a device or a pipe of the same name is no file
// (O_NONBLOCK keeps the open of a pipe from waiting for a writer that never comes).
Descriptor OpenRegularFile(const std::wstring& path) {
  Descriptor file(RetryingOnInterrupt([&] {
    return g_calls.open(SystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }));
  struct stat info {};
  if (file.get() >= 0 && (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))) return Descriptor(-1);
  return file;
}

struct CloseListing {
  void operator()(DIR* listing) const { closedir(listing); }
};

std::optional<struct stat> StatFollowingLinks(const std::wstring& path) {
  struct stat info {};
  if (stat(SystemPath(path).c_str(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

FileSystemCalls SetFileSystemCallsForTesting(const FileSystemCalls& calls) {
  return std::exchange(g_calls, calls);
}

std::wstring CurrentFolder() {
  // glibc allocates the buffer, of whatever length the folder's name needs.
  const std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
  return folder ? Utf8ToWide(folder.get()) : std::wstring();
}

// Linux takes a path of up to PATH_MAX bytes in every call, and has no longer form.
std::wstring PathForFileCalls(const std::wstring& path) { return path; }

bool FileExists(const std::wstring& path) {
  const std::optional<struct stat> info = StatFollowingLinks(path);
  return info && !S_ISDIR(info->st_mode);
}

bool FolderExists(const std::wstring& path) {
  const std::optional<struct stat> info = StatFollowingLinks(path);
  return info && S_ISDIR(info->st_mode);
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  const Descriptor file = OpenRegularFile(path);
  if (file.get() < 0) return std::nullopt;
  // Read straight into a string of the file's size (and one byte more, for the read that
  // finds the end), so that a large playlist is neither copied nor moved while it grows.
  struct stat info {};
  std::string content(fstat(file.get(), &info) == 0 && info.st_size < (1L << 30) ? static_cast<size_t>(info.st_size) + 1 : 4096, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(content.size() * 2);
    const ssize_t got = RetryingOnInterrupt([&] { return g_calls.read(file.get(), content.data() + filled, content.size() - filled); });
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  content.resize(filled);
  return content;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  Descriptor file(RetryingOnInterrupt([&] {
    return g_calls.open(SystemPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  }));
  if (file.get() < 0) return false;
  WriteAll(file.get(), bytes, g_calls.write);
  return true;
}

// The file system matches names exactly.
bool FileExistsWithExactName(const std::wstring& path) { return FileExists(path); }

std::vector<std::wstring> ListFolderFiles(const std::wstring& folder) {
  std::vector<std::wstring> names;
  const std::unique_ptr<DIR, CloseListing> listing(opendir(SystemPath(folder).c_str()));
  if (!listing) return names;
  while (const dirent* entry = readdir(listing.get())) {
    // A link is listed as what it leads to, as Windows lists a link by its target's kind.
    bool isFolder = entry->d_type == DT_DIR;
    struct stat info {};
    if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
        fstatat(dirfd(listing.get()), entry->d_name, &info, 0) == 0) {
      isFolder = S_ISDIR(info.st_mode);
    }
    if (!isFolder) names.push_back(Utf8ToWide(entry->d_name));
  }
  return names;
}

bool ReadFileInChunks(const std::wstring& path, std::span<char> buffer,
                      const std::function<bool(std::string_view)>& take) {
  const Descriptor file = OpenRegularFile(path);
  if (file.get() < 0) return false;
  posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  for (;;) {
    const ssize_t got = RetryingOnInterrupt([&] { return g_calls.read(file.get(), buffer.data(), buffer.size()); });
    if (got < 0) return false;
    if (got == 0 || !take(std::string_view(buffer.data(), static_cast<size_t>(got)))) return true;
  }
}

std::optional<std::string> ReadFileRange(const std::wstring& path, std::uint64_t offset, size_t size) {
  const Descriptor file = OpenRegularFile(path);
  if (file.get() < 0) return std::nullopt;
  std::string bytes(size, '\0');
  for (size_t filled = 0; filled < size;) {
    const ssize_t got = RetryingOnInterrupt([&] {
      return g_calls.pread(file.get(), bytes.data() + filled, size - filled, static_cast<off_t>(offset + filled));
    });
    if (got <= 0) return std::nullopt;
    filled += static_cast<size_t>(got);
  }
  return bytes;
}

std::optional<FileStamp> ReadFileStamp(const std::wstring& path) {
  const std::optional<struct stat> info = StatFollowingLinks(path);
  if (!info || !S_ISREG(info->st_mode)) return std::nullopt;
  // The same values as the game search's listing gives, so a file keeps one stamp however
  // it is met: the size, and the write time in nanoseconds.
  return FileStamp{static_cast<std::uint64_t>(info->st_size),
                   static_cast<std::uint64_t>(info->st_mtim.tv_sec) * 1000000000u +
                       static_cast<std::uint64_t>(info->st_mtim.tv_nsec)};
}

bool ReplaceFileWhole(const std::wstring& path, std::string_view bytes) {
  // A name of this process's own, so that two writers never share a half-written file.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::string target = SystemPath(path);
  const std::string temporary = target + "." + std::to_string(getpid()) + "." +
                                std::to_string(now.tv_sec * 1000000000L + now.tv_nsec) + ".tmp";
  Descriptor file(RetryingOnInterrupt([&] {
    return g_calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  }));
  if (file.get() < 0) return false;
  // The bytes reach the disk before the new name does: after a crash the file is the old
  // one or the new one, never an empty one of the new name.
  const bool written = WriteAll(file.get(), bytes, g_calls.write) && RetryingOnInterrupt([&] { return g_calls.fsync(file.get()); }) == 0 &&
                       file.Close();
  // rename swaps the name in one step; readers that hold the old file keep reading it.
  if (written && g_calls.rename(temporary.c_str(), target.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}
