#include "content_resolution.h"

#include <algorithm>
#include <vector>

#include "ascii_case.h"
#include "file_crcs.h"
#include "file_system.h"
#include "game_lookup.h"
#include "join_checks.h"
#include "log.h"
#include "path_rules.h"
#include "retroarch_files.h"
#include "text_convert.h"

namespace {

// A folder named in retroarch.cfg: ':' at the start stands for RetroArch's own folder and '~'
// for the home folder, where the platform has them; a relative one is taken from the folder
// RetroArch runs in. "" for a folder that cannot be seen from here.
std::wstring ConfiguredFolder(const std::string& value, const RetroArchPlaces& places, const std::wstring& fallback) {
  if (value.empty()) return fallback;
  std::wstring folder = Utf8ToWide(value);
  if (folder.starts_with(L':')) {
    if (places.ownFolder.empty()) return {};
    folder.erase(0, folder.find_first_not_of(L":\\/"));
    return JoinPath(places.ownFolder, folder);
  }
  if (folder.starts_with(L'~') && !places.homeFolder.empty()) {
    folder.erase(0, folder.find_first_not_of(L"~/"));
    return JoinPath(places.homeFolder, folder);
  }
  return IsFullPath(folder) ? folder : JoinPath(places.startFolder, folder);
}

std::optional<CoreInfo> ReadCoreInfo(const std::wstring& infoFolder, const std::wstring& stem) {
  if (infoFolder.empty()) return std::nullopt;
  const std::optional<std::string> text = ReadWholeFile(JoinPath(infoFolder, stem + L"_libretro.info"));
  if (!text) return std::nullopt;
  return ParseCoreInfo(*text);
}

}  // namespace

RetroArchFolderPaths FindRetroArchFolders(const std::wstring& retroarchPath) {
  const RetroArchPlaces places = LocateRetroArchFiles(retroarchPath);
  std::optional<std::string> config = ReadWholeFile(places.configFile);
  if (!config && !places.systemConfigFile.empty()) config = ReadWholeFile(places.systemConfigFile);
  const RetroArchFolders folders = ParseRetroArchFolders(config.value_or(""));
  return RetroArchFolderPaths{ConfiguredFolder(folders.infoFolder, places, places.defaultInfoFolder),
                              ConfiguredFolder(folders.playlistFolder, places, places.defaultPlaylistFolder)};
}

std::optional<ResolvedCore> ResolveCore(const std::wstring& coresPath, const std::string& core,
                                        const std::wstring& infoFolder) {
  if (core.empty()) return ResolvedCore{};
  // A web page chooses this name: as a file name it must not lead out of the cores folder.
  const bool safe = IsSafeCoreName(core);
  const std::wstring fileName = Utf8ToWide(core) + kCoreFileSuffix;
  const std::wstring_view suffix = kCoreFileSuffix;
  const auto byFileName = [&](const std::wstring& file) -> ResolvedCore {
    const std::wstring path = JoinPath(coresPath, file);
    WriteLog("Core found by file name: " + WideToUtf8(path));
    return ResolvedCore{path, ReadCoreInfo(infoFolder, file.substr(0, file.size() - suffix.size()))};
  };
  // The usual join names the core's file: one look-up, no listing of the cores folder.
  if (safe && FileExistsWithExactName(JoinPath(coresPath, fileName))) return byFileName(fileName);
  std::vector<std::wstring> files = ListFolderFiles(coresPath);
  std::sort(files.begin(), files.end());

  // The name RetroArch shows is only ever compared, never made into a path.
  for (const std::wstring& file : files) {
    if (file.size() <= suffix.size() || !file.ends_with(suffix)) continue;
    const std::wstring stem = file.substr(0, file.size() - suffix.size());
    std::optional<CoreInfo> info = ReadCoreInfo(infoFolder, stem);
    if (!info || !EqualIgnoringAsciiCase(info->coreName, core)) continue;
    const std::wstring path = JoinPath(coresPath, file);
    WriteLog("Core found by name " + core + ": " + WideToUtf8(path));
    return ResolvedCore{path, std::move(info)};
  }
  // Windows opens "Gambatte_libretro.dll" as gambatte_libretro.dll, but RetroArch finds a
  // core's info, and with it netplay, only under the file's own name: that name is passed.
  if (safe) {
    const std::string wanted = WideToUtf8(fileName);
    for (const std::wstring& file : files) {
      if (EqualIgnoringAsciiCase(WideToUtf8(file), wanted)) return byFileName(file);
    }
  }
  WriteLog(safe ? "Core not found: " + WideToUtf8(JoinPath(coresPath, fileName)) : "Invalid core name: " + core);
  return std::nullopt;
}

std::optional<std::wstring> ResolveGame(const std::wstring& gamesPath, const std::wstring& playlistFolder,
                                        const std::wstring& baseFolder, WantedGame wanted) {
  if (wanted.game.empty()) {
    WriteLog("Game not specified");
    return std::nullopt;
  }
  CrcStore crcs{JoinPath(baseFolder, kCrcCacheFileName), false, {}, {}};
  return LookUpGame(GamePlaces{gamesPath, playlistFolder}, wanted, crcs);
}
