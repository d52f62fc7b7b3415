/*
 * Provides POSIX file helpers built on plain system calls and standard streams. Paths arrive as
 * wide strings and are turned into UTF-8 through text_convert before each call. None of these
 * helpers return an error.
 */
#include "support/test_files.h"

#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "text_convert.h"

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }
std::wstring Widen(const std::string& text) { return Utf8ToWide(text); }

std::wstring MakeTestFolder(const std::wstring& name) {
  std::string pattern = "/tmp/zelv-" + Narrow(name) + "-XXXXXX";
  // mkdtemp replaces XXXXXX in place with a unique suffix and creates the folder with mode 0700.
  // If it fails, the result is an empty string.
  return mkdtemp(pattern.data()) ? Widen(pattern) : std::wstring();
}

void RemoveTree(const std::wstring& path) {
  // Depth first, without following links: a link is removed, not what it points to.
  const auto removeEntry = [](const char* entry, const struct stat*, int, FTW*) {
    remove(entry);
    return 0;
  };
  // At most 64 descriptors are kept open during the walk. Returning 0 from the callback keeps the
  // walk going even after a failed remove.
  nftw(Narrow(path).c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
}

void CreateFolder(const std::wstring& path) { mkdir(Narrow(path).c_str(), 0755); }

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(Narrow(path), std::ios::binary) << bytes;
}

std::string ReadBytes(const std::wstring& path) {
  std::ostringstream content;
  // A missing file gives no characters, so the result is empty.
  content << std::ifstream(Narrow(path), std::ios::binary).rdbuf();
  return content.str();
}

bool PathExists(const std::wstring& path) {
  struct stat info {};
  // lstat examines the link itself, so a link whose target is gone still counts as existing.
  return lstat(Narrow(path).c_str(), &info) == 0;
}

std::wstring ThisProgramFolder() {
  char path[PATH_MAX] = "";
  // readlink adds no NUL and returns -1 on failure, so the length bounds the string. A failure
  // gives an empty path.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string full(path, length > 0 ? static_cast<size_t>(length) : 0);
  // The path is cut at its last '/': /build/tests/unit gives /build/tests. With no '/', rfind
  // gives npos and the whole string is kept.
  return Widen(full.substr(0, full.rfind('/')));
}
