#include "support/join_folder.h"

#include <windows.h>

#include "support/test_files.h"

std::wstring KovrinPath() { return ThisProgramFolder() + L"\\..\\bin\\kovrin.exe"; }
std::wstring ListenerPath() { return ThisProgramFolder() + L"\\..\\bin\\ZelvListener.exe"; }

std::wstring InstallStandin(const std::wstring& raFolder) {
  const std::wstring retroarch = raFolder + L"\\retroarch.exe";
  // Passing FALSE lets the copy overwrite a retroarch.exe that is already there.
  CopyFileW((ThisProgramFolder() + L"\\retroarch_standin.exe").c_str(), retroarch.c_str(), FALSE);
  return retroarch;
}

std::vector<std::wstring> StandinRecordFiles(const std::wstring& raFolder) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW entry;
  // When nothing matches, FindFirstFileW returns INVALID_HANDLE_VALUE and the list stays empty.
  HANDLE listing = FindFirstFileW((raFolder + L"\\standin-*.txt").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return files;
  // A do-while is used because FindFirstFileW has already filled entry with the first match.
  do files.push_back(raFolder + L"\\" + entry.cFileName);
  while (FindNextFileW(listing, &entry));
  FindClose(listing);
  return files;
}
