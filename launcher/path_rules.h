// Path text rules of the launcher. Pure text work: the file system is never consulted.
#pragma once

#include <string>
#include <string_view>

// The two kinds of path the launcher knows. Windows separates with '\' and takes '/' too;
// POSIX separates with '/' only, and a '\' there is part of a name. Each rule below takes
// the kind, this platform's by default, so that both are tested on either platform.
enum class PathStyle { Windows, Posix };

// This platform's kind of path, and what follows a core's name in its file name, as
// RetroArch's own cores are named.
#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Windows;
inline constexpr wchar_t kCoreFileSuffix[] = L"_libretro.dll";
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Posix;
inline constexpr wchar_t kCoreFileSuffix[] = L"_libretro.so";
#endif

// folder + separator ('\' or '/') + name; none is added when the folder already ends in a
// separator, and an empty folder gives the name unchanged. The name is not inspected.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name, PathStyle style = kHostPathStyle);

// The text before the last separator, or "." when there is none. A POSIX path whose only
// separator is its first character gives "/".
std::wstring ParentFolder(std::wstring_view path, PathStyle style = kHostPathStyle);

// Removes one leading "./" (or, on Windows, ".\").
std::wstring StripDotPrefix(std::wstring_view path, PathStyle style = kHostPathStyle);

// A configured Windows path counts as absolute when it holds ":\" anywhere, begins with
// "\\" (UNC), or begins with a drive letter, a colon and '/'; a POSIX one when it begins
// with '/'.
bool IsAbsoluteConfigPath(std::wstring_view path, PathStyle style = kHostPathStyle);

// A full path: "C:\..." or "C:/..." or "\\server\..." on Windows, "/..." on POSIX.
// Paths that other files hand over (playlists) are used only in this form.
bool IsFullPath(std::wstring_view path, PathStyle style = kHostPathStyle);

// A configured value made into a full path: dot prefix stripped, then used as it stands
// when absolute, otherwise joined to the base folder.
std::wstring ResolveConfiguredPath(std::wstring_view baseFolder, std::wstring_view value,
                                   PathStyle style = kHostPathStyle);

// Windows refuses a path of MAX_PATH (260) characters or more unless it is in the extended
// form, which it passes to the file system without any parsing.
inline constexpr size_t kMaxPathLength = 260;
inline constexpr wchar_t kExtendedPathPrefix[] = L"\\\\?\\";

// The extended form of a full path: "\\?\C:\a" for C:\a, "\\?\UNC\server\share\a" for
// \\server\share\a. A path already in that form, a device path ("\\.\") and any path that is
// not full stay as they are. Windows takes the extended form literally, so the path must
// already be normalised ('\' only, no "." or ".." parts).
std::wstring ExtendedLengthPath(std::wstring_view fullPath);
