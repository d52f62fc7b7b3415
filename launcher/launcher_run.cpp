/*
 * Runs one join from start to finish. It logs the arguments, loads the launcher configuration from
 * the current folder, parses the URI in the second argument and checks its CRC. It then resolves
 * the core, which supplies the extensions used to resolve the game, and starts RetroArch. Each
 * failing step returns 1 at once, so a later step runs only when every earlier result is present.
 */
#include "launcher_run.h"

#include "content_resolution.h"
#include "file_system.h"
#include "join_checks.h"
#include "join_uri.h"
#include "launcher_config.h"
#include "log.h"
#include "retroarch_launch.h"
#include "text_convert.h"

int RunLauncher(const std::vector<std::wstring>& args) {
  WriteLog("Launcher started");
  for (size_t i = 0; i < args.size(); ++i) {
    WriteLog("argv[" + std::to_string(i) + "]: " + WideToUtf8(args[i]));
  }

  const std::wstring baseFolder = CurrentFolder();
  if (baseFolder.empty()) {
    WriteLog("READ ERROR: current folder unreadable");
    return 1;
  }

  const std::optional<LauncherConfig> config = LoadLauncherConfig(baseFolder);
  if (!config) return 1;

  // The configuration is loaded before the arguments are counted, so a bad configuration fails
  // first even when no URI was given.
  if (args.size() < 2) {
    WriteLog("ARGS: insufficient arguments");
    return 1;
  }

  const std::string uri = WideToUtf8(args[1]);
  WriteLog("ARGS: " + uri);
  const std::optional<JoinRequest> request = ParseJoinUri(uri);
  if (!request) {
    WriteLog("Invalid URI scheme.");
    return 1;
  }

  // Checked before any content is looked at: a made-up value is no CRC to compare with.
  std::optional<std::uint32_t> crc;
  // An empty crc leaves crc unset and the run goes on. Only a non-empty value that ParseCrc
  // rejects ends the run.
  if (!request->crc.empty() && !(crc = ParseCrc(request->crc))) {
    WriteLog("Invalid CRC: " + request->crc);
    return 1;
  }

  const RetroArchFolderPaths folders = FindRetroArchFolders(config->retroarchPath);
  const std::optional<ResolvedCore> core = ResolveCore(config->coresPath, request->core, folders.info);
  if (!core) return 1;
  WantedGame wanted{request->game, crc, std::nullopt};
  // An info file without extensions tells nothing of what the core takes.
  if (core->info && !core->info->supportedExtensions.empty()) {
    wanted.extensions = core->info->supportedExtensions;
  }
  const std::optional<std::wstring> gamePath =
      ResolveGame(config->gamesPath, folders.playlists, baseFolder, std::move(wanted));
  if (!gamePath) return 1;

  return LaunchRetroArch(config->retroarchPath, baseFolder, *request, core->path, *gamePath);
}
