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
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (flock 9; [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1; wineserver -w) 9>"$WINEPREFIX.lock"
fi
# The prefix's windows are not handed to a window manager: the virtual display has none, and
# Wine would wait two seconds for one at every shown window that is hidden or destroyed.
if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  (flock 9; grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null ||
     { wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1; wineserver -w; }) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
