#include "support/join_folder.h"

#include "path_rules.h"
#include "support/test_files.h"
#include "support/wait_until.h"

JoinFolder MakeJoinFolder(const std::wstring& name) {
  JoinFolder folder;
  folder.base = MakeTestFolder(name);
  folder.ra = JoinPath(folder.base, L"RA");
  const std::wstring cores = JoinPath(folder.base, L"cores");
  const std::wstring games = JoinPath(folder.base, L"games");
  // CreateFolder makes one level only, so games must come before games\gb in this list.
  for (const std::wstring& path : {folder.ra, cores, games, JoinPath(games, L"gb")}) CreateFolder(path);
  const std::wstring retroarch = InstallStandin(folder.ra);
  WriteBytes(JoinPath(cores, L"examplecore" + std::wstring(kCoreFileSuffix)), "core");
  WriteBytes(JoinPath(JoinPath(games, L"gb"), L"Puzzle Game.gb"), "rom");
  // retroarchPath is absolute, while coresPath is written as "./cores" and gamesPath as plain
  // "games", so both relative forms are covered.
  WriteBytes(JoinPath(folder.base, L"launcher-config.json"), "{\n  \"retroarchPath\": \"" + Narrow(retroarch) +
                                                                "\",\n"
                                                                "  \"coresPath\": \"./cores\",\n"
                                                                "  \"gamesPath\": \"games\"\n}\n");
  return folder;
}

StandinRecord ReadStandinRecord(const std::wstring& file) {
  StandinRecord record;
  const std::string text = ReadBytes(file);
  // Lines are split at LF. A last line without LF is still read, because end is npos and substr
  // takes the rest.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = (end == std::string::npos) ? text.size() : end + 1;
    if (line.starts_with("cwd: ")) record.cwd = line.substr(5);
    if (line.starts_with("cmdline: ")) record.commandLine = line.substr(9);
    // From a line such as "argv[2]: text", only what follows "]: " is kept. Lines are taken in
    // file order, so each index matches the argument's position.
    if (line.starts_with("argv[")) record.argv.push_back(line.substr(line.find("]: ") + 3));
    if (line.starts_with("session: ")) record.session = line.substr(9);
    if (line.starts_with("fds: ")) record.descriptors = line.substr(5);
    if (line.starts_with("display: ")) record.display = line.substr(9);
  }
  return record;
}

StandinRecord WaitForStandin(const std::wstring& raFolder, unsigned long timeoutMs) {
  // Only the first record file found is read. If none appears within the timeout, the record is
  // empty.
  if (!WaitUntil([&] { return !StandinRecordFiles(raFolder).empty(); }, timeoutMs)) return {};
  return ReadStandinRecord(StandinRecordFiles(raFolder).front());
}
