#!/usr/bin/env bash
# Zelv @PROJECT_VERSION@ for Linux: installs kovrin and zelv-listener for the current account,
# without root, writes launcher-config.json for the RetroArch it finds, and runs the
# listener as a systemd user service. Run it from the unpacked tarball:
#   ./install.sh [--prefix DIR] [--retroarch FILE] [--cores DIR] [--games DIR]
#   ./install.sh --uninstall [--prefix DIR]
# Started as `sh install.sh`, it runs itself again with bash, which it needs.
[ -n "${BASH_VERSION-}" ] || exec bash "$0" "$@"
set -euo pipefail

VERSION='@PROJECT_VERSION@'
# Built on Debian 12, the programs take glibc from the system and need its version: the C++
# runtime linked into them calls arc4random, new in 2.36.
MIN_GLIBC=2.36
PROGRAMS=(kovrin zelv-listener)
FLATPAK_ID=org.libretro.RetroArch
UNIT_NAME=zelv-listener.service
DEBIAN_CORES=/usr/lib/x86_64-linux-gnu/libretro

VERB=installed
say() { printf '%s\n' "$*"; }
note() { printf 'Note: %s\n' "$*"; }
# The verdict of a run that stopped; nothing has been changed by then.
fail() {
  printf 'Zelv not %s: %s\n' "$VERB" "$*" >&2
  exit 1
}

usage() {
  cat <<EOF
Zelv $VERSION for Linux: lets lobby pages start RetroArch netplay joins.

  ./install.sh [options]        install, or upgrade keeping your configuration
  ./install.sh --uninstall      remove the programs and the service, keep your files

  --prefix DIR      where the programs go (default ~/.local/lib/zelv)
  --retroarch FILE  the RetroArch to start, for example an AppImage (default: the
                    Flatpak $FLATPAK_ID, else retroarch on PATH)
  --cores DIR       RetroArch's cores folder (default: from its retroarch.cfg)
  --games DIR       your games folder (default: roms in the base folder)

Your configuration, log and password file live in \$XDG_DATA_HOME/zelv
(~/.local/share/zelv); an existing launcher-config.json is never changed.
EOF
}

# An option's value as an absolute path. It is checked before the folder is joined to it:
# a command substitution would drop a trailing line break.
absolute() {
  check_text "$1" "$2"
  case $2 in
    /*) ABSOLUTE=$2 ;;
    *) ABSOLUTE=$PWD/$2 ;;
  esac
}

# kovrin takes each value of launcher-config.json as the bytes between its quotes, and
# systemd reads a unit line by line: neither can carry a double quote or a line break.
check_text() {
  case $2 in
    *'"'* | *$'\n'* | *$'\r'*)
      fail "the $1 \"$2\" holds a double quote or a line break, which launcher-config.json cannot carry: rename it or choose another" ;;
  esac
}

# The unit names these folders as written, where systemd would take \ as an escape, %
# as a specifier and $ as a variable.
check_unit_folder() {
  check_text "$1" "$2"
  case $2 in
    *[\\%\$]*) fail "the $1 \"$2\" holds \\, % or \$, which a systemd unit reads otherwise: choose another with --prefix or XDG_DATA_HOME" ;;
  esac
}

# The value RetroArch reads for a key of its retroarch.cfg: the first line that sets it,
# without its quotes. Nothing when the file or the key is missing.
cfg_value() {
  [ -r "$1" ] || return 0
  awk -v key="$2" '
    { sub(/\r$/, "") }
    /^#/ { next }
    match($0, "^[ \t]*" key "[ \t]*=[ \t]*") {
      value = substr($0, RLENGTH + 1)
      if (value ~ /^"/) { value = substr(value, 2); sub(/".*/, "", value) } else sub(/[ \t#].*/, "", value)
      print value
      exit
    }' "$1"
}

# A folder of retroarch.cfg as RetroArch means it: '~' is the home folder and ':' the
# program's own folder. Empty for unset, "default", relative values and a ':' of the
# Flatpak: the caller's default applies.
cfg_folder() {
  local value=$1 rest
  case $value in
    '~'*) rest=${value#\~} && printf '%s/%s' "$HOME" "${rest#/}" ;;
    :*) [ -z "$RETROARCH_OWN" ] || { rest=${value#:} && printf '%s/%s' "$RETROARCH_OWN" "${rest#/}"; } ;;
    /*) printf '%s' "${value%/}" ;;
  esac
}

# Steam's RetroArch runs only inside Steam's own runtime, which kovrin cannot start it in.
STEAM_TEXT="Steam's RetroArch runs only inside Steam's runtime, so Zelv cannot start it"
steam_note() {
  local folder
  for folder in "$HOME/.steam/steam" "$HOME/.local/share/Steam"; do
    if [ -d "$folder/steamapps/common/RetroArch" ]; then
      note "$STEAM_TEXT: $folder/steamapps/common/RetroArch is not offered. Install the Flatpak $FLATPAK_ID (the Steam Deck's Discover has it) or your distribution's retroarch."
      return
    fi
  done
}

# Sets RETROARCH, RETROARCH_KIND, RETROARCH_CONFIG (the folder of its retroarch.cfg, where
# kovrin reads it too) and RETROARCH_OWN (what ':' stands for in that file; the Flatpak
# keeps it inside its sandbox). A Flatpak is known by the name of its exported command.
find_retroarch() {
  steam_note
  local candidate
  RETROARCH=
  if [ -n "$OPT_RETROARCH" ]; then
    absolute "RetroArch program" "$OPT_RETROARCH"
    case $ABSOLUTE in */steamapps/common/RetroArch/*) fail "$STEAM_TEXT: $ABSOLUTE" ;; esac
    if [ ! -f "$ABSOLUTE" ] || [ ! -x "$ABSOLUTE" ]; then
      fail "--retroarch $ABSOLUTE is not a program you may run (for an AppImage: chmod +x it)"
    fi
    RETROARCH=$ABSOLUTE RETROARCH_KIND="the one you named"
  else
    # flatpak run prefers the player's own installation to the system's, and so do we.
    for candidate in "$HOME/.local/share/flatpak/exports/bin/$FLATPAK_ID" "/var/lib/flatpak/exports/bin/$FLATPAK_ID"; do
      if [ -x "$candidate" ]; then
        RETROARCH=$candidate RETROARCH_KIND="the Flatpak"
        break
      fi
    done
    if [ -z "$RETROARCH" ] && candidate=$(command -v retroarch); then
      case $candidate in /*) ;; *) candidate=$PWD/$candidate ;; esac
      RETROARCH=$candidate RETROARCH_KIND="your distribution's"
    fi
    [ -n "$RETROARCH" ] ||
      fail "no RetroArch found: install the Flatpak $FLATPAK_ID or your distribution's retroarch, or name an AppImage with --retroarch FILE"
    check_text "RetroArch program" "$RETROARCH"
  fi
  case $RETROARCH in
    */"$FLATPAK_ID") RETROARCH_CONFIG=$HOME/.var/app/$FLATPAK_ID/config/retroarch RETROARCH_OWN='' ;;
    *) RETROARCH_CONFIG=${XDG_CONFIG_HOME:-$HOME/.config}/retroarch RETROARCH_OWN=${RETROARCH%/*} ;;
  esac
}

# Sets CORES and GAMES; tells where the playlists are, since kovrin searches them too.
find_folders() {
  local cfg=$RETROARCH_CONFIG/retroarch.cfg default_cores=$RETROARCH_CONFIG/cores playlists count
  if [ -n "$RETROARCH_OWN" ]; then
    # Before its first start RetroArch reads the system's file, as kovrin does.
    [ -f "$cfg" ] || cfg=/etc/retroarch.cfg
    [ "$RETROARCH_KIND" = "the one you named" ] || default_cores=$DEBIAN_CORES
  fi
  if [ -n "$OPT_CORES" ]; then
    absolute "cores folder" "$OPT_CORES" && CORES=$ABSOLUTE
  else
    CORES=$(cfg_folder "$(cfg_value "$cfg" libretro_directory)")
    CORES=${CORES:-$default_cores}
    check_text "cores folder" "$CORES"
  fi
  say "Cores: $CORES"
  if ! compgen -G "$CORES/*_libretro.so" >/dev/null; then
    note "no cores in $CORES yet: download them in RetroArch (Main Menu > Online Updater > Core Downloader), or name the folder with --cores"
  fi
  playlists=$(cfg_folder "$(cfg_value "$cfg" playlist_directory)")
  playlists=${playlists:-$RETROARCH_CONFIG/playlists}
  count=$({ compgen -G "$playlists/*.lpl" || true; } | wc -l)
  say "Playlists: $count in $playlists; the games they list are found as well"
  if [ -n "$OPT_GAMES" ]; then
    absolute "games folder" "$OPT_GAMES" && GAMES=$ABSOLUTE
    [ -d "$GAMES" ] || note "the games folder $GAMES does not exist yet"
  else
    GAMES=$BASE/roms
  fi
  say "Games: $GAMES"
}

write_config() {
  printf '{\n  "retroarchPath": "%s",\n  "coresPath": "%s",\n  "gamesPath": "%s"\n}\n' \
    "$RETROARCH" "$CORES" "$GAMES" >"$CONFIG.new"
  mv -f "$CONFIG.new" "$CONFIG"
}

write_unit() {
  mkdir -p "$UNIT_DIR"
  cat >"$UNIT_DIR/$UNIT_NAME.new" <<EOF
# Written by Zelv's install.sh $VERSION; install.sh --uninstall removes it.
[Unit]
Description=Zelv listener: lets lobby pages start RetroArch netplay joins

[Service]
Type=exec
WorkingDirectory=$BASE
ExecStart="$PREFIX/zelv-listener"
Restart=on-failure
RestartSec=2
# RetroArch lives in this service's cgroup: a stop or an upgrade ends the listener alone,
# not a game in progress.
KillMode=process
# No sandboxing options: RetroArch runs under them too. PrivateTmp hides the X11 socket,
# PrivateUsers the render group of /dev/dri, MemoryDenyWriteExecute stops the cores that
# compile code, RestrictNamespaces the Flatpak's own sandbox, and a system call filter
# brings NoNewPrivileges, which stops setuid helpers.

[Install]
WantedBy=default.target
EOF
  mv -f "$UNIT_DIR/$UNIT_NAME.new" "$UNIT_DIR/$UNIT_NAME"
}

# Enables and (re)starts the service. The listener hands the user manager's environment to
# RetroArch: a graphical session puts DISPLAY or WAYLAND_DISPLAY there; when none did, this
# terminal's go there. Returns 1 when no user manager answers.
start_service() {
  local environment names=() name
  command -v systemctl >/dev/null && environment=$(systemctl --user show-environment 2>/dev/null) || return 1
  if ! grep -qE '^(DISPLAY|WAYLAND_DISPLAY)=' <<<"$environment"; then
    for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY; do [ -z "${!name-}" ] || names+=("$name"); done
    if [ ${#names[@]} -gt 0 ]; then
      systemctl --user import-environment "${names[@]}"
      say "Gave the user manager this terminal's ${names[*]}"
    else
      note "your user manager knows no display, so RetroArch would open no window: see docs/players.md, 'The service'"
    fi
  fi
  { systemctl --user daemon-reload && systemctl --user enable --quiet "$UNIT_NAME" &&
    systemctl --user restart "$UNIT_NAME"; } || SERVICE_FAILED=1
}

install_zelv() {
  local program
  [ -n "${SUDO_USER-}" ] && [ "$(id -u)" -eq 0 ] &&
    fail "run install.sh as yourself, without sudo: Zelv installs for one account and needs no root"
  local glibc
  glibc=$(getconf GNU_LIBC_VERSION 2>/dev/null) || glibc=
  glibc=${glibc#glibc }
  { [ -n "$glibc" ] && printf '%s\n%s\n' "$MIN_GLIBC" "$glibc" | sort -C -V; } ||
    fail "the programs need glibc $MIN_GLIBC or later; this system has ${glibc:-another C library}"
  for program in "${PROGRAMS[@]}"; do
    [ -x "$HERE/$program" ] || fail "$program is not beside install.sh in $HERE: unpack the whole tarball and run install.sh there"
  done
  say "Zelv $VERSION: installing into $PREFIX, your files in $BASE"

  # A link to a file that is not there yet is the player's too.
  local keep_config=0
  [ ! -e "$CONFIG" ] && [ ! -L "$CONFIG" ] || keep_config=1
  if [ "$keep_config" -eq 1 ]; then
    say "Kept your $CONFIG as it is"
    [ -z "$OPT_RETROARCH$OPT_CORES$OPT_GAMES" ] ||
      note "--retroarch, --cores and --games are not used while launcher-config.json exists: edit it, or delete it and run install.sh again"
  else
    find_retroarch
    say "RetroArch: $RETROARCH_KIND, $RETROARCH"
    find_folders
  fi

  # Each file is replaced by a rename, so that a running listener keeps its own copy.
  mkdir -p "$PREFIX"
  # The log and netplay-pass.cfg hold room passwords.
  [ -d "$BASE" ] || { mkdir -p "${BASE%/*}" && mkdir -m 700 "$BASE"; }
  for program in "${PROGRAMS[@]}" install.sh; do
    cp "$HERE/$program" "$PREFIX/.$program.new"
    mv -f "$PREFIX/.$program.new" "$PREFIX/$program"
  done
  say "Installed kovrin, zelv-listener and install.sh in $PREFIX"
  if [ "$keep_config" -eq 0 ]; then
    [ -n "$OPT_GAMES" ] || mkdir -p "$GAMES"
    write_config
    say "Wrote $CONFIG"
  fi
  write_unit
  say "Wrote $UNIT_DIR/$UNIT_NAME"

  SERVICE_FAILED=0
  if ! start_service; then
    say "Zelv $VERSION installed; no systemd user manager answers, so start the listener yourself: cd \"$BASE\" && \"$PREFIX/zelv-listener\""
  elif [ "$SERVICE_FAILED" -eq 1 ]; then
    say "Zelv $VERSION installed, but its service did not start: see journalctl --user -u zelv-listener"
    exit 1
  else
    say "Zelv $VERSION installed; the listener runs as $UNIT_NAME (systemctl --user status zelv-listener), log in $BASE/launcher-log.txt"
  fi
}

uninstall_zelv() {
  local unit=$UNIT_DIR/$UNIT_NAME program
  if [ -z "$OPT_PREFIX" ] && [ -f "$unit" ]; then
    PREFIX=$(sed -n 's|^ExecStart="\(.*\)/zelv-listener"$|\1|p' "$unit")
    PREFIX=${PREFIX:-$DEFAULT_PREFIX}
  fi
  if [ -f "$unit" ]; then
    if command -v systemctl >/dev/null && systemctl --user show-environment >/dev/null 2>&1; then
      if systemctl --user disable --now --quiet "$UNIT_NAME"; then
        say "Stopped and disabled $UNIT_NAME"
      else
        note "systemctl could not stop or disable $UNIT_NAME; its unit is removed all the same"
      fi
      rm -f "$unit"
      systemctl --user daemon-reload || true
    else
      rm -f "$unit"
    fi
    say "Removed $unit"
  fi
  for program in "${PROGRAMS[@]}" install.sh; do rm -f "$PREFIX/$program"; done
  rmdir "$PREFIX" 2>/dev/null || note "kept $PREFIX: it holds files of yours"
  say "Removed kovrin, zelv-listener and install.sh from $PREFIX"
  say "Zelv removed; your files stay in $BASE (launcher-config.json, launcher-log.txt, netplay-pass.cfg, launcher-crc-cache.txt)"
}

OPT_PREFIX='' OPT_RETROARCH='' OPT_CORES='' OPT_GAMES='' UNINSTALL=0
while [ $# -gt 0 ]; do
  case $1 in
    --prefix | --retroarch | --cores | --games)
      { [ $# -ge 2 ] && [ -n "$2" ]; } || fail "$1 needs a value (see --help)"
      case $1 in
        --prefix) OPT_PREFIX=$2 ;;
        --retroarch) OPT_RETROARCH=$2 ;;
        --cores) OPT_CORES=$2 ;;
        --games) OPT_GAMES=$2 ;;
      esac
      shift 2
      ;;
    --uninstall) UNINSTALL=1 VERB=removed && shift ;;
    -h | --help) usage && exit 0 ;;
    *) fail "unknown option $1 (see --help)" ;;
  esac
done

[ -n "${HOME-}" ] || fail "HOME is not set"
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
DEFAULT_PREFIX=$HOME/.local/lib/zelv
PREFIX=$DEFAULT_PREFIX
[ -z "$OPT_PREFIX" ] || { absolute "programs folder" "$OPT_PREFIX" && PREFIX=$ABSOLUTE; }
case ${XDG_DATA_HOME-} in
  /*) BASE=$XDG_DATA_HOME/zelv ;;
  *) BASE=$HOME/.local/share/zelv ;;
esac
CONFIG=$BASE/launcher-config.json
# systemd's user manager reads ~/.config/systemd/user whatever this shell's XDG_CONFIG_HOME.
UNIT_DIR=$HOME/.config/systemd/user
check_unit_folder "programs folder" "$PREFIX"
check_unit_folder "base folder" "$BASE"

if [ "$UNINSTALL" -eq 1 ]; then uninstall_zelv; else install_zelv; fi
