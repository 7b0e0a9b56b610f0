#!/usr/bin/env bash
# Runs a Windows program under Wine in the Japanese locale (code page 932), in the prefix of the
# build folder that holds the program (never ~/.wine): FSX_WINEPREFIX, else the nearest folder
# above the program that holds CMakeCache.txt, plus /wineprefix. The prefix is made on first use.
set -euo pipefail
# Programs that show real windows need an X display: with FSX_WINE_DISPLAY=1 and no DISPLAY they
# get a virtual one (Xvfb, 1280x1024, 24 bits).
if [ "${FSX_WINE_DISPLAY:-0}" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
program=$1
if [ -z "${FSX_WINEPREFIX:-}" ]; then
  dir=$(dirname "$(realpath "$program")")
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: $program is not in a build folder" >&2; exit 2; }
  FSX_WINEPREFIX=$dir/wineprefix
fi
export WINEPREFIX=$FSX_WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
# A new prefix gets the Japanese font substitutes (scripts/wine-fonts.reg); the stamp file
# says they are in, so that a prefix made before them gets them too.
fonts_stamp=$WINEPREFIX/fsx-fonts.stamp
if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -f "$fonts_stamp" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
    if [ ! -f "$fonts_stamp" ]; then
      reg=$WINEPREFIX/fsx-fonts.reg
      { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$(dirname "$0")/wine-fonts.reg"; } >"$reg"
      # Tried once: a failure is said, and the programs run with Wine's own fonts.
      wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1 ||
        echo "wine-run: the font substitutes could not be imported" >&2
      touch "$fonts_stamp"
    fi
    wineserver -w
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
