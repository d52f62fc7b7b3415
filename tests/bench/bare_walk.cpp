// The least the platform allows for the launcher's game search, with nothing but
// FindFirstFileW/FindNextFileW (and ReadFile):
//   bare_walk FOLDER NAME   walks the tree until a file of that name
//   bare_walk --read FOLDER reads every file of the tree whole, and prints the last one read
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring g_last;

void ReadAll(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  static std::vector<char> buffer(1u << 20);
  DWORD got = 0;
  while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  g_last = path;
}

// With an empty name every file is read instead.
bool Walk(const std::wstring& folder, const std::wstring& name) {
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    const wchar_t* n = entry.cFileName;
    if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      found = Walk(folder + L"\\" + n, name);
    else if (name.empty())
      ReadAll(folder + L"\\" + n);
    else
      found = name == n;
  } while (!found && FindNextFileW(listing, &entry));
  FindClose(listing);
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  if (std::wstring(argv[1]) == L"--read") {
    Walk(argv[2], L"");
    std::printf("%ls\n", g_last.c_str());
    return 0;
  }
  const bool found = Walk(argv[1], argv[2]);
  std::printf("%s\n", found ? "found" : "not found");
  return found ? 0 : 1;
}
