/*
 * Parameterised tests of ParsePlaylist over both forms it reads: JSON with an items array, and a
 * line form of six lines per entry. Each case lists the expected path and optional CRC of every
 * entry, plus the expected error text, which is empty on success. The cases show that entries with
 * no path or an empty one are skipped. A CRC counts only as eight hex digits followed by |crc, and
 * not when it is all zeros. Malformed, too deeply nested or compressed input yields no entries and
 * an explaining message.
 */
#include "playlist.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::string bytes;
  std::vector<std::pair<std::string, std::optional<std::uint32_t>>> entries;  // path, crc
  std::string error;
};

// Printing only the first 80 bytes keeps the case with 200,000 brackets readable in failure
// output.
void PrintTo(const Case& c, std::ostream* out) { *out << testing::PrintToString(c.bytes.substr(0, 80)); }

class ParsePlaylistTest : public testing::TestWithParam<Case> {};

TEST_P(ParsePlaylistTest, ReadsThePathsAndCrcsRetroArchReads) {
  const Playlist playlist = ParsePlaylist(GetParam().bytes);
  std::vector<std::pair<std::string, std::optional<std::uint32_t>>> entries;
  for (const PlaylistEntry& entry : playlist.entries) entries.emplace_back(entry.path, entry.crc32);
  EXPECT_EQ(entries, GetParam().entries);
  EXPECT_EQ(playlist.error, GetParam().error);
}

// The first case appends its items to this head and closes the array and object itself.
const std::string kJsonHead = "{\n  \"version\": \"1.5\",\n  \"default_core_path\": \"\",\n  \"items\": [\n";

// Lowercase hex is accepted, and subsystem_roms adds no entries. A byte-order mark and a comment
// are tolerated. An empty input gives neither entries nor an error. In the last case the only
// group ends before six lines, so it yields no entry.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParsePlaylistTest,
    testing::Values(
        Case{kJsonHead + R"(    {"path": "C:\\roms\\Tetris.gb", "label": "Tetris", "crc32": "EE33042D|crc"},
    {"path": "/roms/Pack.zip#Zelv Test.gb", "crc32": "DETECT"},
    {"path": "/roms/zero.gb", "crc32": "00000000|crc"},
    {"path": "/roms/lower.gb", "crc32": "ee33042d|crc", "subsystem_roms": [{"path": "/not/an/entry"}]},
    {"label": "no path"}, {"path": ""}
  ]
})",
             {{"C:\\roms\\Tetris.gb", 0xEE33042D}, {"/roms/Pack.zip#Zelv Test.gb", std::nullopt},
              {"/roms/zero.gb", std::nullopt}, {"/roms/lower.gb", 0xEE33042D}},
             ""},
        // A repeated key counts with its last value; "items" elsewhere names no entries.
        Case{R"({"items": [{"path": "/a", "path": "/b", "crc32": "12345678|crc", "crc32": "DETECT"}],
                 "other": {"items": [{"path": "/c"}]}, "items2": [{"path": "/d"}]})",
             {{"/b", std::nullopt}}, ""},
        Case{"\xEF\xBB\xBF{\"items\": [/* a comment */ {\"path\": \"/bom\"}]}", {{"/bom", std::nullopt}}, ""},
        Case{"{\"items\": [{\"path\": \"/a\"}, {\"path\": ", {}, "not valid JSON near byte 37"},
        Case{"{\"items\": [{\"path\": \"/a\"}]} trailing", {}, "not valid JSON near byte 31"},
        Case{"{\"items\": [{\"path\": \"tab\there\"}]}", {}, "not valid JSON near byte 25"},
        Case{"{\"items\": " + std::string(100000, '[') + std::string(100000, ']') + "}", {},
             "nested deeper than 16 levels"},
        Case{"#RZIPv1#\x01\x02", {}, "compressed, which the launcher cannot read"},
        Case{"", {}, ""},
        // The six-line form, CR LF or LF, ends at a group of fewer lines (its settings).
        Case{"C:\\roms\\Tetris.gb\r\nTetris\r\nDETECT\r\nDETECT\r\nEE33042D|crc\r\nGame Boy.lpl\r\n"
             "/roms/b.gb\nB\n\n\nDETECT\nGame Boy.lpl\n"
             "default_core_path = \"\"\ndefault_core_name = \"\"\n",
             {{"C:\\roms\\Tetris.gb", 0xEE33042D}, {"/roms/b.gb", std::nullopt}}, ""},
        Case{"/roms/a.gb\nA\n\n\nnot a crc\n", {}, ""}));

}  // namespace
