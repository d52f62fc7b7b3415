/*
 * Table-driven tests of the path helpers under both PathStyle values. JoinPath adds exactly one
 * separator unless the folder already ends in one, and an empty folder gives the name alone.
 * ParentFolder cuts at the last separator and gives "." when there is none. ResolveConfiguredPath
 * keeps absolute values and joins relative ones to a base folder. ExtendedLengthPath adds the
 * extended-length prefix only to full drive and UNC paths. On Windows both slashes count as
 * separators, while on POSIX only the forward slash does, so backslashes and drive forms become
 * ordinary name characters.
 */
#include "path_rules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct JoinCase {
  const wchar_t* folder;
  const wchar_t* name;
  const wchar_t* joined;
  // Defaults to Windows, so only POSIX cases name their style.
  PathStyle style = PathStyle::Windows;
};

// Test names show the inputs; ASCII is all they hold.
std::string Ascii(const wchar_t* text) {
  std::string out;
  // Each wide character is cut to a char by a plain cast.
  for (; *text; ++text) out += static_cast<char>(*text);
  return out;
}

// gtest finds this PrintTo by argument lookup and uses it to show the folder and name when a case
// fails.
void PrintTo(const JoinCase& c, std::ostream* out) { *out << Ascii(c.folder) << " + " << Ascii(c.name); }

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, AddsOneSeparatorUnlessTheFolderEndsInOne) {
  EXPECT_EQ(JoinPath(GetParam().folder, GetParam().name, GetParam().style), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathTest,
    testing::Values(JoinCase{L"C:\\a", L"b", L"C:\\a\\b"},
                    JoinCase{L"C:\\", L"launcher-config.json", L"C:\\launcher-config.json"},
                    JoinCase{L"", L"b", L"b"},
                    JoinCase{L"C:/a/", L"b", L"C:/a/b"},
                    JoinCase{L"C:\\a", L"\\b", L"C:\\a\\\\b"},
                    JoinCase{L"/home/p", L"b", L"/home/p/b", PathStyle::Posix},
                    JoinCase{L"/", L"launcher-config.json", L"/launcher-config.json", PathStyle::Posix},
                    // On POSIX a backslash is part of a name.
                    JoinCase{L"/a\\", L"b", L"/a\\/b", PathStyle::Posix}));

TEST(ParentFolderTest, CutsAtTheLastSeparator) {
  EXPECT_EQ(ParentFolder(L"D:\\Emu\\RetroArch\\retroarch.exe", PathStyle::Windows), L"D:\\Emu\\RetroArch");
  EXPECT_EQ(ParentFolder(L"D:/Emu/retroarch.exe", PathStyle::Windows), L"D:/Emu");
  // A drive root loses its backslash and gives D:, whereas the POSIX root / is kept, as the case
  // below shows.
  EXPECT_EQ(ParentFolder(L"D:\\retroarch.exe", PathStyle::Windows), L"D:");
  EXPECT_EQ(ParentFolder(L"retroarch.exe", PathStyle::Windows), L".");
  // Here the last separator is the trailing one, so only it is cut off.
  EXPECT_EQ(ParentFolder(L"D:\\Emu/x\\", PathStyle::Windows), L"D:\\Emu/x");
  EXPECT_EQ(ParentFolder(L"D:\\a/b", PathStyle::Windows), L"D:\\a");
  EXPECT_EQ(ParentFolder(L"/usr/bin/retroarch", PathStyle::Posix), L"/usr/bin");
  EXPECT_EQ(ParentFolder(L"/retroarch", PathStyle::Posix), L"/");
  // On POSIX the backslash is part of the name, so the cut falls at the last forward slash.
  EXPECT_EQ(ParentFolder(L"/a/b\\c", PathStyle::Posix), L"/a");
  EXPECT_EQ(ParentFolder(L"retroarch", PathStyle::Posix), L".");
}

struct ResolveCase {
  const wchar_t* value;
  const wchar_t* resolved;
  PathStyle style = PathStyle::Windows;
};

void PrintTo(const ResolveCase& c, std::ostream* out) { *out << Ascii(c.value); }

class ResolveConfiguredPathTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveConfiguredPathTest, AbsoluteStaysRelativeJoinsTheBaseFolder) {
  // Relative values join this base, a drive folder or a POSIX folder depending on the case's
  // style.
  const wchar_t* base = GetParam().style == PathStyle::Windows ? L"D:\\Join" : L"/join";
  EXPECT_EQ(ResolveConfiguredPath(base, GetParam().value, GetParam().style), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ResolveConfiguredPathTest,
    testing::Values(ResolveCase{L"C:\\RA\\retroarch.exe", L"C:\\RA\\retroarch.exe"},
                    ResolveCase{L"C:\\\\RA\\\\retroarch.exe", L"C:\\\\RA\\\\retroarch.exe"},
                    ResolveCase{L"C:/RA/retroarch.exe", L"C:/RA/retroarch.exe"},
                    ResolveCase{L"c:/ra", L"c:/ra"},
                    ResolveCase{L"\\\\server\\share\\ra.exe", L"\\\\server\\share\\ra.exe"},
                    ResolveCase{L"cores", L"D:\\Join\\cores"},
                    ResolveCase{L"./roms", L"D:\\Join\\roms"},
                    ResolveCase{L".\\roms", L"D:\\Join\\roms"},
                    ResolveCase{L"./\\x", L"D:\\Join\\\\x"},
                    ResolveCase{L".\\./x", L"D:\\Join\\./x"},
                    ResolveCase{L"\\RA\\ra.exe", L"D:\\Join\\\\RA\\ra.exe"},
                    ResolveCase{L"1:/x", L"D:\\Join\\1:/x"},    // not a drive letter
                    ResolveCase{L"C:", L"D:\\Join\\C:"},
                    ResolveCase{L"x/C:/y", L"D:\\Join\\x/C:/y"},
                    ResolveCase{L"/usr/bin/retroarch", L"/usr/bin/retroarch", PathStyle::Posix},
                    ResolveCase{L"./cores", L"/join/cores", PathStyle::Posix},
                    ResolveCase{L"games/", L"/join/games/", PathStyle::Posix},
                    // Windows forms are names on POSIX.
                    ResolveCase{L".\\roms", L"/join/.\\roms", PathStyle::Posix},
                    ResolveCase{L"C:\\RA", L"/join/C:\\RA", PathStyle::Posix},
                    ResolveCase{L"\\\\server\\ra", L"/join/\\\\server\\ra", PathStyle::Posix}));

class ExtendedLengthPathTest : public testing::TestWithParam<ResolveCase> {};

// The resolved field holds the expected prefixed path in these cases.
TEST_P(ExtendedLengthPathTest, PrefixesDriveAndUncPathsOnly) {
  EXPECT_EQ(ExtendedLengthPath(GetParam().value), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExtendedLengthPathTest,
    testing::Values(ResolveCase{L"C:\\games\\x.gb", L"\\\\?\\C:\\games\\x.gb"},
                    ResolveCase{L"\\\\nas\\roms\\x.gb", L"\\\\?\\UNC\\nas\\roms\\x.gb"},
                    ResolveCase{L"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
                    ResolveCase{L"\\\\?\\UNC\\nas\\roms", L"\\\\?\\UNC\\nas\\roms"},
                    ResolveCase{L"\\\\.\\COM1", L"\\\\.\\COM1"},
                    // Not full paths: Windows has no extended form for them.
                    ResolveCase{L"roms\\x.gb", L"roms\\x.gb"},
                    ResolveCase{L"C:roms", L"C:roms"},
                    ResolveCase{L"\\roms", L"\\roms"}));

}  // namespace
