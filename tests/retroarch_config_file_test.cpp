/*
 * Checks by table how ConfigFileValue picks the value of one key out of config text, and then how
 * ParseCoreInfo and ParseRetroArchFolders build on it. Each ValueCase pairs a text with the value
 * expected for "key", or nullopt when the key is not found. Together the cases fix the rules. A
 * quoted value runs to its closing quote, or to the line end when the quote is never closed. A
 * bare value stops at a blank, a '#' or a non-ASCII byte. The first matching line wins.
 */
#include "retroarch_config_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::literals;

struct ValueCase {
  std::string_view text;
  std::optional<std::string> value;  // of "key"
};

// gtest finds this overload by argument lookup and uses it to label each parameter in its output
// with the quoted text alone.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class ConfigFileValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ConfigFileValueTest, ReadsWhatRetroArchReads) {
  EXPECT_EQ(ConfigFileValue(GetParam().text, "key"), GetParam().value);
}

// "Key" and "keys" are not found, so the key must match exactly, case included. "other = \"key =
// x\"" shows that a key inside another line's value is not matched. The cases built with sv keep
// their embedded NUL in the text.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigFileValueTest,
    testing::Values(
        ValueCase{"key = \"C:\\RA\\info\"\n", "C:\\RA\\info"},
        ValueCase{"key = bare value\n", "bare"},                        // a bare value ends at a blank
        ValueCase{"  key\t=\t\"tabs\"\r\n", "tabs"},
        ValueCase{"key = \"\"\n", ""},
        ValueCase{"key =\n", ""},
        ValueCase{"key=\"no blanks\"\n", std::nullopt},                 // the key swallows the '='
        ValueCase{"key = \"open\r\n", "open"},                          // never closed: to the line end
        ValueCase{"key = \"a#b\" # note\n", "a#b"},
        ValueCase{"key = x#comment\n", "x"},
        ValueCase{"key = \"x\" #\"y\"\n", "x"},
        ValueCase{"#key = \"commented\"\n", std::nullopt},
        ValueCase{"#include \"other.cfg\"\nkey = \"after\"\n", "after"},
        ValueCase{"key = \"first\"\nkey = \"second\"\n", "first"},    // the first line wins
        ValueCase{"key \"no equals\"\nkey = \"then\"\n", "then"},        // a broken line is skipped
        ValueCase{"Key = \"case\"\nkeys = \"longer\"\n", std::nullopt},
        ValueCase{"other = \"key = x\"\n", std::nullopt},
        ValueCase{"key = caf\xC3\xA9\n", "caf"},                        // bare stops at non-ASCII
        ValueCase{"key = \"caf\xC3\xA9\"", "caf\xC3\xA9"},               // no final line end
        ValueCase{"key = \"a\"\0zzz\nkey = \"b\""sv, "a"},
        ValueCase{"", std::nullopt}));

// Extensions are split at '|', empty pieces are dropped and each piece is lower-cased:
// "gb|GBC||dmg|Zip" gives gb, gbc, dmg, zip. A file with no supported_extensions line gives an
// empty list.
TEST(ParseCoreInfoTest, NameAndLowerCaseExtensions) {
  const CoreInfo info = ParseCoreInfo(
      "display_name = \"Nintendo - Game Boy (Gambatte)\"\r\n"
      "corename = \"Gambatte\"\r\n"
      "supported_extensions = \"gb|GBC||dmg|Zip\"\r\n");
  EXPECT_EQ(info.coreName, "Gambatte");
  EXPECT_EQ(info.supportedExtensions, (std::vector<std::string>{"gb", "gbc", "dmg", "zip"}));
  EXPECT_TRUE(ParseCoreInfo("corename = Beetle PSX HW\n").supportedExtensions.empty());
  EXPECT_EQ(ParseCoreInfo("corename = \"Beetle PSX HW\"\n").coreName, "Beetle PSX HW");
}

// Both the literal value "default" and an empty value give an empty folder. Any other value, even
// ":\info", is kept as written.
TEST(ParseRetroArchFoldersTest, DefaultMeansUnset) {
  const RetroArchFolders set = ParseRetroArchFolders(
      "libretro_info_path = \":\\info\"\nplaylist_directory = \"D:\\Lists\"\n");
  EXPECT_EQ(set.infoFolder, ":\\info");
  EXPECT_EQ(set.playlistFolder, "D:\\Lists");
  const RetroArchFolders unset =
      ParseRetroArchFolders("libretro_info_path = \"default\"\nplaylist_directory = \"\"\n");
  EXPECT_EQ(unset.infoFolder, "");
  EXPECT_EQ(unset.playlistFolder, "");
}

}  // namespace
