#include "retroarch_files.h"

#include <stdlib.h>

#include "file_system.h"
#include "path_rules.h"
#include "text_convert.h"

namespace {

// The Flatpak's exported command is named after the application, in /var/lib/flatpak/
// exports/bin or ~/.local/share/flatpak/exports/bin.
constexpr wchar_t kFlatpakId[] = L"org.libretro.RetroArch";

std::wstring Environment(const char* name) {
  const char* value = getenv(name);
  return value ? Utf8ToWide(value) : std::wstring();
}

}  // namespace

RetroArchPlaces LocateRetroArchFiles(const std::wstring& retroarchPath) {
  // RetroArch for Linux keeps its files in $XDG_CONFIG_HOME/retroarch when that variable is
  // set at all, else in ~/.config/retroarch, with the playlists in playlists/ there and the
  // info files beside the cores, in cores/. A user without a retroarch.cfg gets the system's
  // (where Debian's package names /usr/share/libretro/info), which RetroArch copies on its
  // first start. The ':' of its paths is the folder of its program, '~' the home folder.
  const std::wstring home = Environment("HOME");
  RetroArchPlaces places;
  std::wstring configFolder;
  if (retroarchPath.ends_with(std::wstring(L"/") + kFlatpakId)) {
    // Inside the Flatpak's sandbox XDG_CONFIG_HOME is the application's own folder under
    // ~/.var/app, whatever it is outside. The system's file and the program's folder lie in
    // the sandbox's /app, which has another name outside: neither is used.
    configFolder = JoinPath(home, std::wstring(L".var/app/") + kFlatpakId + L"/config/retroarch");
  } else {
    const char* xdgConfig = getenv("XDG_CONFIG_HOME");
    configFolder = xdgConfig ? JoinPath(Utf8ToWide(xdgConfig), L"retroarch") : JoinPath(home, L".config/retroarch");
    places.systemConfigFile = L"/etc/retroarch.cfg";
    places.ownFolder = ParentFolder(retroarchPath);
  }
  places.configFile = JoinPath(configFolder, L"retroarch.cfg");
  places.homeFolder = home;
  places.defaultInfoFolder = JoinPath(configFolder, L"cores");
  places.defaultPlaylistFolder = JoinPath(configFolder, L"playlists");
  // Its own folder, as on Windows, is the folder whose retroarch.cfg it reads: there the
  // relative paths of that file mean what they mean to the player. It is also the one
  // folder that the Flatpak's sandbox always shares, where /usr/bin or the exports folder
  // would not be. Before RetroArch's first start it is not there yet: then the program's.
  places.startFolder = FolderExists(configFolder) ? configFolder : ParentFolder(retroarchPath);
  return places;
}
