/*
 * Pure text rules for Windows and POSIX paths, where the style argument decides whether '\' counts
 * as a separator. ResolveConfiguredPath chains the other rules: StripDotPrefix, then
 * IsAbsoluteConfigPath, then JoinPath with the base folder.
 */
#include "path_rules.h"

namespace {

bool IsSeparator(wchar_t c, PathStyle style) {
  return c == L'/' || (style == PathStyle::Windows && c == L'\\');
}

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name, PathStyle style) {
  std::wstring path(folder);
  // For example, JoinPath("C:\a", "b", Windows) gives "C:\a\b", while "C:\a\" gets no second
  // separator.
  if (!folder.empty() && !IsSeparator(folder.back(), style)) path += style == PathStyle::Windows ? L'\\' : L'/';
  path += name;
  return path;
}

std::wstring ParentFolder(std::wstring_view path, PathStyle style) {
  const size_t last = style == PathStyle::Windows ? path.find_last_of(L"\\/") : path.rfind(L'/');
  if (last == std::wstring_view::npos) return L".";
  // "/retroarch" lies in the root folder, which has no shorter name.
  if (last == 0 && style == PathStyle::Posix) return L"/";
  return std::wstring(path.substr(0, last));
}

std::wstring StripDotPrefix(std::wstring_view path, PathStyle style) {
  if (path.size() >= 2 && path[0] == L'.' && IsSeparator(path[1], style)) path.remove_prefix(2);
  return std::wstring(path);
}

bool IsAbsoluteConfigPath(std::wstring_view path, PathStyle style) {
  if (style == PathStyle::Posix) return path.starts_with(L'/');
  // The text ":\" counts anywhere in the path, not only right after a leading drive letter.
  if (path.find(L":\\") != std::wstring_view::npos) return true;
  if (path.starts_with(L"\\\\")) return true;
  // C:/RetroArch/retroarch.exe names a drive as surely as C:\RetroArch\retroarch.exe.
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == L':' && path[2] == L'/';
}

std::wstring ResolveConfiguredPath(std::wstring_view baseFolder, std::wstring_view value, PathStyle style) {
  std::wstring path = StripDotPrefix(value, style);
  if (IsAbsoluteConfigPath(path, style)) return path;
  return JoinPath(baseFolder, path, style);
}

std::wstring ExtendedLengthPath(std::wstring_view fullPath) {
  if (fullPath.starts_with(kExtendedPathPrefix) || fullPath.starts_with(L"\\\\.\\")) {
    return std::wstring(fullPath);
  }
  if (fullPath.starts_with(L"\\\\")) {
    // Only one of the two leading backslashes is dropped. "\\server\share\a" therefore becomes
    // "\\?\UNC\server\share\a".
    return std::wstring(kExtendedPathPrefix) + L"UNC" + std::wstring(fullPath.substr(1));
  }
  // Only "X:\" is matched here, so a drive path written "C:/..." is returned unchanged.
  if (fullPath.size() >= 3 && IsAsciiLetter(fullPath[0]) && fullPath[1] == L':' && fullPath[2] == L'\\') {
    return std::wstring(kExtendedPathPrefix) + std::wstring(fullPath);
  }
  return std::wstring(fullPath);
}

bool IsFullPath(std::wstring_view path, PathStyle style) {
  if (style == PathStyle::Posix) return path.starts_with(L'/');
  if (path.starts_with(L"\\\\")) return true;
  // Unlike IsAbsoluteConfigPath, the colon must follow a leading letter, and a '/' after it counts
  // as well.
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}
