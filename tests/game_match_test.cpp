#include "game_match.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kGameBoy = {"gb", "gbc", "dmg"};

TEST(MatchGameNameTest, ExactNameThenStemIgnoringCaseWithAnExtensionTheCoreTakes) {
  struct Case {
    const char* file;
    const char* game;
    bool coreKnown;
    NameMatch match;
  };
  const Case cases[] = {
      {"Tetris (World).gb", "Tetris (World).gb", true, NameMatch::Exact},
      {"Tetris (World).gb", "Tetris (World)", true, NameMatch::Stem},
      {"TETRIS (world).GB", "Tetris (World)", true, NameMatch::Stem},
      {"Super Mario Bros. 3.gb", "Super Mario Bros. 3", true, NameMatch::Stem},
      {"Tetris (World).sfc", "Tetris (World)", true, NameMatch::None},  // the core does not take it
      {"Tetris (World).sfc", "Tetris (World)", false, NameMatch::Stem},  // no core: any extension
      {"Tetris (World).sfc", "Tetris (World).sfc", true, NameMatch::Exact},  // the exact name always
      {"tetris (world).gb", "Tetris (World).gb", true, NameMatch::None},  // exact names keep their case
      {"Tetris (World).gb.bak", "Tetris (World)", false, NameMatch::None},
      {"Tetris", "Tetris", true, NameMatch::Exact},
      {".gb", "", false, NameMatch::None},
      {"Caf\xC3\xA9.gb", "CAF\xC3\xA9", true, NameMatch::Stem},
      {"Caf\xC3\xA9.gb", "CAF\xC3\x89", true, NameMatch::None},  // RetroArch folds ASCII only
  };
  for (const Case& c : cases) {
    WantedGame wanted{c.game, std::nullopt, std::nullopt};
    if (c.coreKnown) wanted.extensions = kGameBoy;
    EXPECT_EQ(MatchGameName(c.file, wanted), c.match) << c.file << " / " << c.game;
  }
}

TEST(ChooseGameTest, CrcMatchesFirstThenNamesEachByNameThenOrder) {
  const auto file = [](NameMatch match, std::optional<std::uint32_t> crc, std::optional<std::uint32_t> head = {}) {
    return GameCandidate{L"", match, FoundIn::GamesFolder, crc, head, {}};
  };
  using N = NameMatch;
  struct Case {
    std::vector<GameCandidate> candidates;
    std::optional<std::uint32_t> crc;
    std::optional<size_t> chosen;
  };
  const Case cases[] = {
      {{}, 1, std::nullopt},
      {{file(N::Stem, 2), file(N::None, 1), file(N::Exact, 3)}, 1, 1},     // a renamed copy by CRC
      {{file(N::None, 1), file(N::Stem, 1), file(N::Exact, 1)}, 1, 2},     // the exact name among matches
      {{file(N::None, 1), file(N::Stem, 1), file(N::Stem, 1)}, 1, 1},      // then the stem, first found
      {{file(N::Stem, 2), file(N::Exact, 3), file(N::Exact, 4)}, 1, 1},    // no CRC match: names
      {{file(N::Stem, 2), file(N::Stem, 3)}, std::nullopt, 0},
      {{file(N::None, 1)}, std::nullopt, std::nullopt},                   // a CRC alone needs the key
      {{file(N::None, 7, 1)}, 1, 0},                                       // the head of a large file
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ChooseGame(cases[i].candidates, cases[i].crc), cases[i].chosen) << "case " << i;
  }
}

TEST(PlaylistMayNameGameTest, RulesOutOnlyPlaylistsWithoutTheCrcOrTheName) {
  const std::string playlist = R"({"items": [{"path": "C:\\roms\\TETRIS.gb", "crc32": "EE33042D|crc"}]})";
  struct Case {
    const char* game;
    std::optional<std::uint32_t> crc;
    bool may;
  };
  const Case cases[] = {
      {"Tetris", std::nullopt, true},   {"Zelda", 0xEE33042D, true}, {"Zelda", 0xEE33042E, false},
      {"Zelda", std::nullopt, false},   {"TETRIS.gb", 1, true},      {"Tetris\"", std::nullopt, true},
      {"Pok\xC3\xA9mon", std::nullopt, true},  // a writer may have escaped it: never ruled out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaylistMayNameGame(playlist, WantedGame{c.game, c.crc, std::nullopt}), c.may) << c.game;
  }
  EXPECT_FALSE(PlaylistMayNameGame("", WantedGame{"x", 1, std::nullopt}));
  EXPECT_TRUE(PlaylistMayNameGame("ee33042d", WantedGame{"x", 0xEE33042D, std::nullopt}));
  // The name at every place in a long text, inside the blocks searched together and after.
  const WantedGame tetris{"tetris", std::nullopt, std::nullopt};
  for (size_t at = 0; at + 6 <= 70; ++at) {
    std::string text(70, '@');  // '@' folds roughly like '`': a near miss everywhere else
    text.replace(at, 6, "TeTrIs");
    EXPECT_TRUE(PlaylistMayNameGame(text, tetris)) << at;
    text[at + 5] = '`';
    EXPECT_FALSE(PlaylistMayNameGame(text, tetris)) << at;
  }
}

}  // namespace
