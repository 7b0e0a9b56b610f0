#!/usr/bin/env bash
# Runs a Windows program under Wine in the Japanese locale (code page 932), in the prefix of the
# build folder that holds the program (never ~/.wine): FSX_WINEPREFIX, else the nearest folder
# above the program that holds CMakeCache.txt, plus /wineprefix. The prefix is made on first use.
set -euo pipefail
program=$1
display=${FSX_WINE_DISPLAY:-0}
if [ -z "${FSX_WINEPREFIX:-}" ]; then
  dir=$(dirname "$(realpath "$program")")
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: $program is not in a build folder" >&2; exit 2; }
  FSX_WINEPREFIX=$dir/wineprefix
  # A Wine session draws on the display of the process that began it, none for a program
  # started without one: programs that show real windows get a prefix (and session) of their own.
  [ "$display" = 1 ] && FSX_WINEPREFIX=$dir/wineprefix-display
fi
# Programs that show real windows need an X display: with FSX_WINE_DISPLAY=1 and no DISPLAY they
# get a virtual one (Xvfb, 1280x1024, 24 bits), one program of the prefix at a time, each in a
# session of its own that ends with it.
if [ "$display" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  mkdir -p "$(dirname "$FSX_WINEPREFIX")"
  export FSX_WINEPREFIX
  exec flock "$FSX_WINEPREFIX.display-lock" xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export WINEPREFIX=$FSX_WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
# Windows that no window manager manages: without one (Xvfb), Wine waits two seconds for each
# managed window it hides, which every message box and dialog pays when it closes.
unmanaged() {
  grep -qs '^"Managed"="N"' "$WINEPREFIX/user.reg" ||
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}
# A new prefix gets the font settings of scripts/wine-fonts.reg too (the Japanese substitutes,
# Wine's own fonts); the stamp file holds the checksum of the settings it got, so that a prefix
# made before them, or before they changed, gets them as well. Tried once for each version: a
# failure is said, and the programs run with the fonts Wine finds by itself.
fonts_reg=$(dirname "$0")/wine-fonts.reg
fonts_stamp=$WINEPREFIX/fsx-fonts.stamp
fonts_sum=$(sha256sum <"$fonts_reg")
fonts_current() { [ "$(cat "$fonts_stamp" 2>/dev/null)" = "$fonts_sum" ]; }
substitute_fonts() {
  local reg=$WINEPREFIX/fsx-fonts.reg
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$fonts_reg"; } >"$reg"
  wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1 ||
    echo "wine-run: the font settings could not be imported" >&2
  printf '%s\n' "$fonts_sum" >"$fonts_stamp"
}
# Wine links the profile's Desktop, Documents, Music ... to the Unix home of whoever made the
# prefix. A prefix first used by a test that runs under a temporary HOME (the e2e runner's) keeps
# links to folders that are gone, and the real file-save dialog, which finds a typed name from the
# desktop folder, then takes none; one made under the real home lets programs write into it. The
# prefix keeps plain folders of its own in their place.
profile_links() {
  find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l -print -quit 2>/dev/null
}
own_profile_folders() {
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -L "$link" ] || continue
    rm -f "$link" && mkdir -p "$link"
  done
}
if [ ! -f "$WINEPREFIX/system.reg" ] || ! fonts_current || [ -n "$(profile_links)" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; unmanaged; }
    fonts_current || substitute_fonts
    wineserver -w
    own_profile_folders
  ) 9>"$WINEPREFIX.lock"
fi
if [ "$display" = 1 ]; then
  unmanaged  # a prefix made before; the registry reaches user.reg when its server ends
fi
if [ "$display" = 1 ]; then
  status=0
  wine "$@" || status=$?
  wineserver -w
  exit "$status"
fi
exec wine "$@"
