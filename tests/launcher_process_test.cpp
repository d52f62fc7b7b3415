// Runs the real kovrin.exe in fresh base folders, with a stand-in for RetroArch that
// records its working folder and its arguments.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "crc32.h"
#include "game_match.h"
#include "support/join_folder.h"
#include "support/process_win32.h"
#include "support/test_files.h"
#include "support/zip_writer.h"

namespace {

class LauncherRunTest : public testing::Test {
 protected:
  void SetUp() override { MakeBase(L"run"); }
  void TearDown() override { RemoveTree(base_); }

  // MakeBase is split out of SetUp so a derived fixture can build its base under another folder
  // name.
  void MakeBase(const std::wstring& name) {
    const JoinFolder folder = MakeJoinFolder(name);
    base_ = folder.base;
    ra_ = folder.ra;
  }

  void WriteConfig(const std::string& text) { WriteBytes(base_ + L"\\launcher-config.json", text); }

  // EXPECT, not ASSERT: a failed start or a timeout is recorded, yet the exit code is still
  // returned so the caller's own check runs too.
  unsigned long Run(const std::vector<std::wstring>& args) {
    const ProcessResult result = RunProcess(MakeCommandLine(KovrinPath(), args), base_);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    return result.exitCode;
  }
  unsigned long Join(const std::string& query) { return Run({Widen("zelv://join?" + query)}); }

  std::vector<std::string> Log() { return ReadLogMessages(base_); }
  // On an empty log this gives an empty string rather than calling back on an empty vector.
  std::string LastLogLine() {
    const std::vector<std::string> log = Log();
    return log.empty() ? std::string() : log.back();
  }

  std::vector<std::wstring> StandinFiles() { return StandinRecordFiles(ra_); }
  StandinRecord Standin() { return WaitForStandin(ra_); }

  std::string Base() { return Narrow(base_); }
  std::string GamePath() { return Base() + "\\games\\gb\\Puzzle Game.gb"; }
  std::string CorePath() { return Base() + "\\cores\\examplecore_libretro.dll"; }
  std::string RetroArch() { return Narrow(ra_) + "\\retroarch.exe"; }

  std::wstring base_;
  std::wstring ra_;
};

// With no argument, the log goes: start, argv[0], config path, then the raw config between
// markers, then the argument error; log[4] is the config file's first line.
TEST_F(LauncherRunTest, NoArgumentReadsTheConfigurationFirst) {
  EXPECT_EQ(Run({}), 1u);
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0], "Launcher started");
  EXPECT_EQ(log[1], "argv[0]: " + Narrow(KovrinPath()));
  EXPECT_EQ(log[2], "CONFIG PATH: " + Base() + "\\launcher-config.json");
  EXPECT_EQ(log[3], "RAW CONFIG START");
  EXPECT_EQ(log[4], "{");
  EXPECT_EQ(log[log.size() - 2], "RAW CONFIG END");
  EXPECT_EQ(log.back(), "ARGS: insufficient arguments");
}

// Each failure here ends the run before the arguments are looked at. A folder named like the
// config counts as not found, and the count at the end shows no argument check ran.
TEST_F(LauncherRunTest, ConfigurationFailuresComeBeforeTheArgumentCheck) {
  DeleteFileW((base_ + L"\\launcher-config.json").c_str());
  EXPECT_EQ(Run({}), 1u);
  EXPECT_EQ(LastLogLine(), "READ ERROR: config not found");

  CreateDirectoryW((base_ + L"\\launcher-config.json").c_str(), nullptr);
  EXPECT_EQ(Join("game=x"), 1u);
  EXPECT_EQ(LastLogLine(), "READ ERROR: config not found");
  RemoveDirectoryW((base_ + L"\\launcher-config.json").c_str());

  for (const char* text : {"", R"({"retroarchPath": "a", "coresPath": "b"})",
                           R"({"retroarchPath": "./", "coresPath": "b", "gamesPath": "c"})"}) {
    WriteConfig(text);
    EXPECT_EQ(Join("game=x"), 1u);
    EXPECT_EQ(LastLogLine(), "CONFIG PARSE ERROR: missing key") << text;
  }
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ARGS: insufficient arguments"), 0);
}

// The config has CRLF line ends and the dump gives each line a log entry. The opening brace is
// start+1, the three keys are start+2 to start+4, and the closing brace is start+5.
TEST_F(LauncherRunTest, ConfigurationDumpIsTheFileBetweenMarkers) {
  WriteConfig("{\r\n  \"retroarchPath\": \"" + RetroArch() +
              "\",\r\n  \"coresPath\": \"cores\",\r\n  \"gamesPath\": \"games\"\r\n}");
  // The query here has a raw space rather than %20, and the game is still found.
  EXPECT_EQ(Join("game=Puzzle Game.gb"), 0u);
  const std::vector<std::string> log = Log();
  const auto start = std::find(log.begin(), log.end(), "RAW CONFIG START");
  ASSERT_NE(start, log.end());
  EXPECT_EQ(*(start + 1), "{");
  EXPECT_EQ(*(start + 2), "  \"retroarchPath\": \"" + RetroArch() + "\",");
  EXPECT_EQ(*(start + 5), "}");
  EXPECT_EQ(*(start + 6), "RAW CONFIG END");
}

TEST_F(LauncherRunTest, OutcomesEndWithTheirLineAndExitCode) {
  struct Case {
    std::string query;
    std::string lastLine;
  };
  // Core errors come before game checks: a missing core is reported even with no game given, while
  // a valid core without a game gives "Game not specified".
  const Case cases[] = {
      {"game=Puzzle%20Game.gb&core=missing", "Core not found: " + Base() + "\\cores\\missing_libretro.dll"},
      {"core=missing", "Core not found: " + Base() + "\\cores\\missing_libretro.dll"},
      {"core=examplecore", "Game not specified"},
      {"", "Game not specified"},
      {"game=puzzle%20game.gb", "Game not found: puzzle game.gb"},
      {"game=gb%5CPuzzle%20Game.gb", "Game not found: gb\\Puzzle Game.gb"},
      // A decoded value cannot start a line of its own, a forged success line least of all.
      {"game=x%0A%5B2026-01-31T18%3A04%3A05Z%5D%20RetroArch%20launched%20successfully.",
       "Game not found: x\\n[2026-01-31T18:04:05Z] RetroArch launched successfully."},
      {"core=ex%0D%07&game=Puzzle%20Game.gb", "Core not found: " + Base() + "\\cores\\ex\\r\\x07_libretro.dll"},
  };
  // Every case must fail with exit code 1 and end the log with its own line.
  for (const Case& c : cases) {
    EXPECT_EQ(Join(c.query), 1u) << c.query;
    EXPECT_EQ(LastLogLine(), c.lastLine) << c.query;
  }
  EXPECT_EQ(Run({L"http://join?game=Puzzle%20Game.gb"}), 1u);
  EXPECT_EQ(LastLogLine(), "Invalid URI scheme.");
  EXPECT_TRUE(StandinFiles().empty());
}

TEST_F(LauncherRunTest, CoreFolderNamedLikeTheCoreIsNotACore) {
  // The directory has the exact file name a core would have; it is still not taken as a core.
  CreateDirectoryW((base_ + L"\\cores\\dir_libretro.dll").c_str(), nullptr);
  EXPECT_EQ(Join("core=dir&game=Puzzle%20Game.gb"), 1u);
  EXPECT_EQ(LastLogLine(), "Core not found: " + Base() + "\\cores\\dir_libretro.dll");
}

TEST_F(LauncherRunTest, CoreNamesThatLeaveTheCoresFolderAreRefused) {
  // A core one folder up exists, so only the name check can stop these.
  WriteBytes(base_ + L"\\evil_libretro.dll", "evil");
  struct Case {
    const char* encoded;
    std::string decoded;
  };
  // A NUL decoded from %00 is logged as the text \x00, so the name stays on one readable line.
  for (const Case& c : {Case{"..%5Cevil", "..\\evil"}, Case{"../evil", "../evil"},
                        Case{"C:evil", "C:evil"}, Case{"examplecore%00", "examplecore\\x00"}}) {
    EXPECT_EQ(Join(std::string("core=") + c.encoded + "&game=Puzzle%20Game.gb"), 1u) << c.encoded;
    EXPECT_EQ(LastLogLine(), "Invalid core name: " + c.decoded) << c.encoded;
  }
  EXPECT_TRUE(StandinFiles().empty());
}

TEST_F(LauncherRunTest, DirectJoinStartsRetroArchInItsFolder) {
  const std::wstring uri = L"zelv://join?host=192.0.2.7&core=examplecore&game=Puzzle%20Game.gb";
  // Arguments after the URI are logged and then ignored; the wide argument is logged in UTF-8.
  EXPECT_EQ(Run({uri, L"extra", L"caf\x00e9"}), 0u);
  // Paths are quoted and plain words are not. The port 55435 and the nick Player come in because
  // the query gives neither.
  const std::string commandLine = "\"" + RetroArch() + "\" --connect 192.0.2.7 --port 55435 --nick Player" +
                                  " --libretro \"" + CorePath() + "\" \"" + GamePath() + "\"";
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[0], "Launcher started");
  EXPECT_EQ(log[2], "argv[1]: " + Narrow(uri));
  EXPECT_EQ(log[3], "argv[2]: extra");
  EXPECT_EQ(log[4], "argv[3]: caf\xC3\xA9");
  EXPECT_EQ(log[5], "CONFIG PATH: " + Base() + "\\launcher-config.json");
  // The last five lines show the order of a run: the URI in use, the core, the game, the command
  // line and the success line.
  EXPECT_EQ(log[log.size() - 5], "ARGS: " + Narrow(uri));
  EXPECT_EQ(log[log.size() - 4], "Core found by file name: " + CorePath());
  EXPECT_EQ(log[log.size() - 3], "Game found by exact name in the games folder: " + GamePath());
  EXPECT_EQ(log[log.size() - 2], "Launching RetroArch with args: " + commandLine);
  EXPECT_EQ(log.back(), "RetroArch launched successfully.");

  const StandinRecord standin = Standin();
  EXPECT_EQ(standin.cwd, Narrow(ra_));
  EXPECT_EQ(standin.commandLine, commandLine);
  EXPECT_EQ(standin.argv, (std::vector<std::string>{RetroArch(), "--connect", "192.0.2.7", "--port",
                                                    "55435", "--nick", "Player", "--libretro",
                                                    CorePath(), GamePath()}));
  // The query has no password, so no fragment file is written.
  EXPECT_FALSE(PathExists(base_ + L"\\netplay-pass.cfg"));
}

TEST_F(LauncherRunTest, RelayJoinUsesTheRelayAndSession) {
  // With a relay, the host is ignored: --connect gets relay|port|session. The port is also passed
  // as --port, and the nickname decodes '+' to a space and %21 to '!'.
  EXPECT_EQ(Join("host=ignored&relay=relay.example&session=S1&port=1234&nickname=Big+Boss%21"
                 "&game=Puzzle%20Game.gb"),
            0u);
  EXPECT_EQ(Standin().argv,
            (std::vector<std::string>{RetroArch(), "--connect", "relay.example|1234|S1", "--port", "1234",
                                      "--nick", "Big Boss!", GamePath()}));

  // RetroArch would split a '|' in the session into the wrong place: nothing starts.
  const size_t started = StandinFiles().size();
  // The session check comes before the password is written: no fragment appears even though a
  // password was given.
  EXPECT_EQ(Join("relay=r&session=S%7C1&password=pw&game=Puzzle%20Game.gb"), 1u);
  EXPECT_EQ(LastLogLine(), "Relay join refused: relay, port or session holds '|'");
  EXPECT_EQ(StandinFiles().size(), started);
  EXPECT_FALSE(PathExists(base_ + L"\\netplay-pass.cfg"));
}

TEST_F(LauncherRunTest, HostileValuesStayOneArgumentEach) {
  EXPECT_EQ(Join("host=h%22%20--libretro%20%22C:%5Cevil.dll&port=1%202&nickname=a%5C%22b%5C"
                 "&game=Puzzle%20Game.gb"),
            0u);
  EXPECT_EQ(Standin().argv,
            (std::vector<std::string>{RetroArch(), "--connect", "h\" --libretro \"C:\\evil.dll", "--port",
                                      "1 2", "--nick", "a\\\"b\\", GamePath()}));
}

// The password goes only into the fragment file; the launch line must not hold it, and argv gets
// --appendconfig with the file's path.
TEST_F(LauncherRunTest, PasswordGoesIntoTheFragmentFileOnly) {
  EXPECT_EQ(Join("host=h&password=s3cret%20pw&game=Puzzle%20Game.gb"), 0u);
  const std::wstring fragment = base_ + L"\\netplay-pass.cfg";
  EXPECT_EQ(ReadBytes(fragment), "netplay_password = \"s3cret pw\"\r\n");
  const std::vector<std::string> log = Log();
  EXPECT_EQ(log[log.size() - 3], "Wrote temporary netplay-pass.cfg with password.");
  // log.size()-2 is the launch line, between the fragment line and the success line.
  EXPECT_EQ(log[log.size() - 2].find("s3cret"), std::string::npos);
  EXPECT_EQ(Standin().argv,
            (std::vector<std::string>{RetroArch(), "--connect", "h", "--port", "55435", "--nick", "Player",
                                      "--appendconfig", Base() + "\\netplay-pass.cfg", GamePath()}));

  // A new password overwrites the file; a join without one leaves the earlier contents as they
  // were.
  EXPECT_EQ(Join("host=h&password=other&game=Puzzle%20Game.gb"), 0u);
  EXPECT_EQ(ReadBytes(fragment), "netplay_password = \"other\"\r\n");
  EXPECT_EQ(Join("host=h&game=Puzzle%20Game.gb"), 0u);  // no password: file left as it is
  EXPECT_EQ(ReadBytes(fragment), "netplay_password = \"other\"\r\n");
}

TEST_F(LauncherRunTest, PasswordsTheFragmentCannotHoldAreNotWritten) {
  WriteBytes(base_ + L"\\netplay-pass.cfg", "earlier");
  // A quote, a newline followed by a forged key, a CR and a NUL are each refused, yet the join
  // still starts with exit 0, only without --appendconfig.
  for (const char* password : {"a%22b", "a%0Anetplay_nickname%20%3D%20%22x", "a%0Db", "a%00b"}) {
    EXPECT_EQ(Join(std::string("password=") + password + "&game=Puzzle%20Game.gb"), 0u) << password;
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log[log.size() - 3], "Password not written: it holds a quote or a line break");
    EXPECT_EQ(log[log.size() - 2].find("--appendconfig"), std::string::npos);
  }
  // No refused password touched the file, so it still holds what the test wrote first.
  EXPECT_EQ(ReadBytes(base_ + L"\\netplay-pass.cfg"), "earlier");
}

// The launch line is logged before the start is tried, and the failed start then adds its own line
// with Windows error 2.
TEST_F(LauncherRunTest, MissingRetroArchIsAFailedStart) {
  DeleteFileW((ra_ + L"\\retroarch.exe").c_str());
  EXPECT_EQ(Join("game=Puzzle%20Game.gb"), 1u);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(log[log.size() - 2].rfind("Launching RetroArch with args: \"" + RetroArch() + "\"", 0), 0u);
  EXPECT_EQ(log.back(), "Failed to launch RetroArch: GetLastError=2");
}

// A drive path with forward slashes is taken as absolute, and argv[0] keeps it exactly as the
// config wrote it.
TEST_F(LauncherRunTest, DrivePathsWithForwardSlashesAreAbsolute) {
  std::string forward = RetroArch();
  std::replace(forward.begin(), forward.end(), '\\', '/');
  WriteConfig(R"({"retroarchPath": ")" + forward + R"(", "coresPath": "cores", "gamesPath": "games"})");
  EXPECT_EQ(Join("game=Puzzle%20Game.gb"), 0u);
  EXPECT_EQ(Standin().argv.front(), forward);
}

// The JSON text doubles each backslash; the launch line shows the path still doubled, and the run
// still exits 0.
TEST_F(LauncherRunTest, StrictJsonBackslashesStayDoubled) {
  std::string doubled;
  for (char c : RetroArch()) doubled += (c == '\\') ? std::string("\\\\") : std::string(1, c);
  WriteConfig(R"({"retroarchPath": ")" + doubled + R"(", "coresPath": "cores", "gamesPath": "games"})");
  EXPECT_EQ(Join("game=Puzzle%20Game.gb"), 0u);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(log[log.size() - 2].rfind("Launching RetroArch with args: \"" + doubled + "\"", 0), 0u);
}

// A room of a lobby list names the game without its extension, with the host's CRC, and the
// core as RetroArch shows it; the player's copy may be renamed, zipped or in a playlist.
TEST_F(LauncherRunTest, LobbyRoomsFindTheGameByCrcOrNameAndTheCoreByItsShownName) {
  // The info file links the shown name "Example Core" to examplecore and lists its extensions.
  // This lets a name query without an extension match .gb and .gbc files.
  CreateDirectoryW((ra_ + L"\\info").c_str(), nullptr);
  WriteBytes(ra_ + L"\\info\\examplecore_libretro.info",
             "display_name = \"Nintendo - Game Boy (Example)\"\ncorename = \"Example Core\"\n"
             "supported_extensions = \"gb|gbc\"\n");
  // Renamed.gbc has a name the host never uses, so only its CRC can find it.
  WriteBytes(base_ + L"\\games\\gb\\Renamed.gbc", "host rom");
  WriteBytes(base_ + L"\\games\\Pack.zip", ZipArchive({{"docs/readme.txt", "text"}, {"roms/Zip Game.gb", "zipped"}}));
  // Away.gb is outside the games folder, so only the playlist entry can lead to it.
  CreateDirectoryW((base_ + L"\\elsewhere").c_str(), nullptr);
  WriteBytes(base_ + L"\\elsewhere\\Away.gb", "away");
  CreateDirectoryW((ra_ + L"\\playlists").c_str(), nullptr);
  std::string away = Base() + "\\elsewhere\\Away.gb";
  std::string escaped;
  // Backslashes are doubled so the path is valid inside the playlist's JSON.
  for (char c : away) escaped += (c == '\\') ? std::string("\\\\") : std::string(1, c);
  // Long enough that the CRC straddles the first megabyte, where the launcher's reads meet.
  const std::string head = R"({"version": "1.5", "items": [{"path": ")" + escaped + R"(", "label": ")";
  const std::string crcText = R"(", "crc32": "0BADF00D|crc"}]})";
  // Head plus padding is exactly 2^20-17 bytes, and the eight CRC digits start 13 bytes into
  // crcText. They take offsets 1048572 to 1048579, four before the 1 MiB mark and four after it.
  WriteBytes(ra_ + L"\\playlists\\Nintendo - Game Boy.lpl",
             head + std::string((1u << 20) - 17 - head.size(), 'x') + crcText);
  // The CRC of some bytes, written as the text the launcher logs and compares.
  const auto crc = [](const std::string& bytes) { return CrcText(Crc32(0, bytes.data(), bytes.size())); };
  // What cannot be read is skipped with its line; every game is still found elsewhere.
  WriteBytes(base_ + L"\\games\\A Broken.zip", ZipArchive({{"Zip Game.gb", "zipped"}}).substr(0, 60));
  WriteBytes(ra_ + L"\\playlists\\A Broken.lpl", R"({"items": [{"path": "Zip Game", "crc32": "0BADF00D)");

  struct Case {
    std::string query;
    std::string game;  // RetroArch's last argument
    std::string found;
  };
  const std::string games = Base() + "\\games";
  // Cases: a name without extension in any case, a CRC under another name, a zip member by CRC and
  // by name, a playlist CRC given in lower case, and a CRC with the exact name.
  const Case cases[] = {
      {"core=Example%20Core&game=puzzle%20game", games + "\\gb\\Puzzle Game.gb",
       "Game found by name in the games folder: "},
      {"core=EXAMPLE%20CORE&game=Host%20Name&crc=" + crc("host rom"), games + "\\gb\\Renamed.gbc",
       "Game found by CRC in the games folder: "},
      {"core=examplecore&game=Zip%20Game&crc=" + crc("zipped"), games + "\\Pack.zip#roms/Zip Game.gb",
       "Game found by CRC in a zip member: "},
      {"core=Example%20Core&game=Zip%20Game", games + "\\Pack.zip#roms/Zip Game.gb",
       "Game found by name in a zip member: "},
      {"core=Example%20Core&game=Host&crc=0badf00d", away, "Game found by CRC in playlist Nintendo - Game Boy.lpl: "},
      {"game=Puzzle%20Game.gb&crc=" + crc("rom"), games + "\\gb\\Puzzle Game.gb",
       "Game found by CRC in the games folder: "},
      // Windows opens the core in any case, but RetroArch knows it only by its own name.
      {"core=EXAMPLECORE&game=Puzzle%20Game.gb", games + "\\gb\\Puzzle Game.gb",
       "Game found by exact name in the games folder: "},
  };
  for (const Case& c : cases) {
    // Old records are deleted so Standin waits for this case's run.
    for (const std::wstring& record : StandinFiles()) DeleteFileW(record.c_str());
    EXPECT_EQ(Join(c.query), 0u) << c.query;
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), c.found + c.game), log.end()) << c.query;
    const std::vector<std::string> argv = Standin().argv;
    EXPECT_EQ(argv.back(), c.game) << c.query;
    // When a core is named, by shown name or in another case, the core argument is the examplecore
    // file path.
    if (c.query.starts_with("core=")) {
      EXPECT_EQ(argv.at(argv.size() - 2), CorePath()) << c.query;
    }
  }
  const std::vector<std::string> log = Log();
  // These lines go on past the text shown, so only their starts are compared.
  for (const std::string& start : {"Core found by name Example Core: " + CorePath(),
                                   "Zip skipped: " + games + "\\A Broken.zip: no zip directory at its end",
                                   "Playlist skipped: " + Narrow(ra_) + "\\playlists\\A Broken.lpl: not valid JSON"}) {
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(start); }))
        << start;
  }

  // Only a name matches: the join goes on, and the log warns of a desync.
  for (const std::wstring& record : StandinFiles()) DeleteFileW(record.c_str());
  // The name matches but the CRC does not: the join still starts, and the log names both CRCs.
  EXPECT_EQ(Join("core=examplecore&game=Puzzle%20Game&crc=12345678"), 0u);
  const std::vector<std::string> warned = Log();
  EXPECT_NE(std::find(warned.begin(), warned.end(),
                      "CRC differs from the host's: " + crc("rom") + " here, 12345678 on the host; the game may desync"),
            warned.end());
  EXPECT_EQ(Standin().argv.back(), games + "\\gb\\Puzzle Game.gb");
  const size_t started = StandinFiles().size();
  // A five-digit CRC is invalid. A missing game is logged with its CRC. An unknown shown name
  // falls back to a core file named after it, which does not exist.
  for (const auto& [query, line] : {std::pair<std::string, std::string>{"game=x&crc=12345", "Invalid CRC: 12345"},
                                    {"game=Nothing&crc=ABCDEF01", "Game not found: Nothing (CRC ABCDEF01)"},
                                    {"core=No%20Such%20Core&game=x", "Core not found: " + Base() +
                                                                         "\\cores\\No Such Core_libretro.dll"}}) {
    EXPECT_EQ(Join(query), 1u) << query;
    EXPECT_EQ(LastLogLine(), line);
  }
  EXPECT_EQ(StandinFiles().size(), started);
}

TEST_F(LauncherRunTest, CrcsAreKeptBetweenRunsAndADamagedCacheIsIgnored) {
  const std::wstring cache = base_ + L"\\launcher-crc-cache.txt";
  // The query names a game that does not exist, so only the CRC of "rom" can find Puzzle Game.gb.
  const std::string query = "game=Other&crc=" + CrcText(Crc32(0, "rom", 3)) + "&core=examplecore";
  CreateDirectoryW((ra_ + L"\\info").c_str(), nullptr);
  WriteBytes(ra_ + L"\\info\\examplecore_libretro.info", "supported_extensions = \"gb\"\n");
  EXPECT_EQ(Join(query), 0u);
  const std::string written = ReadBytes(cache);
  EXPECT_NE(written.find(GamePath()), std::string::npos);

  // Cutting three bytes damages the cache: it is ignored once, with one line, and rewritten
  // exactly as before.
  WriteBytes(cache, written.substr(0, written.size() - 3));
  EXPECT_EQ(Join(query), 0u);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.starts_with("CRC cache ignored: "); }),
            1);
  EXPECT_EQ(ReadBytes(cache), written);

  // Other bytes under the same size and write time: only the cache can still find it.
  const std::wstring game = base_ + L"\\games\\gb\\Puzzle Game.gb";
  WIN32_FILE_ATTRIBUTE_DATA stamp;
  ASSERT_TRUE(GetFileAttributesExW(game.c_str(), GetFileExInfoStandard, &stamp));
  // "xyz" has the same three-byte size as "rom", and the old write time is put back. The file then
  // looks unchanged, and only the cached CRC of "rom" can still find it.
  WriteBytes(game, "xyz");
  HANDLE file = CreateFileW(game.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp.ftLastWriteTime));
  CloseHandle(file);
  EXPECT_EQ(Join(query), 0u);
  EXPECT_EQ(LastLogLine(), "RetroArch launched successfully.");
}

// The base folder name has characters outside ASCII, so every path built from it does too.
class LauncherNonAsciiBaseTest : public LauncherRunTest {
 protected:
  void SetUp() override { MakeBase(L"caf\x00e9-\x65e5\x672c"); }
};

TEST_F(LauncherNonAsciiBaseTest, ConfigurationAndPasswordFileWork) {
  EXPECT_EQ(Join("password=pw&game=Puzzle%20Game.gb"), 0u);
  EXPECT_EQ(ReadBytes(base_ + L"\\netplay-pass.cfg"), "netplay_password = \"pw\"\r\n");
  // The fragment's path goes into argv with the non-ASCII base folder intact.
  EXPECT_EQ(Standin().argv.at(6), Base() + "\\netplay-pass.cfg");
}

// Eight processes with 150 extra arguments each share one log; each argv line must appear exactly
// once, and every process must log its start.
TEST_F(LauncherRunTest, ConcurrentLaunchersLoseNoLogLine) {
  constexpr int kProcesses = 8;
  constexpr int kExtraArgs = 150;
  std::vector<std::thread> runners;
  for (int p = 0; p < kProcesses; ++p) {
    runners.emplace_back([this, p] {
      std::vector<std::wstring> args;
      for (int i = 0; i < kExtraArgs; ++i) args.push_back(L"p" + std::to_wstring(p) + L"-" + std::to_wstring(i));
      RunProcess(MakeCommandLine(KovrinPath(), args), base_, 60000);
    });
  }
  for (std::thread& runner : runners) runner.join();
  const std::vector<std::string> log = Log();
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kExtraArgs; ++i) {
      const std::string expected = "argv[" + std::to_string(i + 1) + "]: p" + std::to_string(p) + "-" +
                                   std::to_string(i);
      EXPECT_EQ(std::count(log.begin(), log.end(), expected), 1) << expected;
    }
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "Launcher started"), kProcesses);
}

}  // namespace
