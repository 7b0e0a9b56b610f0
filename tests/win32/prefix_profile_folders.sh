#!/usr/bin/env bash
# A Wine prefix keeps plain folders of its own for the profile (Desktop, Documents ...), never
# Wine's links to the Unix home of the program that made it: the e2e runner starts programs under
# a temporary HOME, and a link into it outlives it (the real file-save dialog then takes no typed
# name). A prefix that has such a link from before gets the folder on its next run.
set -euo pipefail
wine_run=$1 program=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/fsx-prefix-XXXXXX")
export WINEPREFIX=$work/prefix
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/home"
check() {
  local links desktops
  links=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l)
  [ -z "$links" ] || { echo "$1: the profile keeps links: $links" >&2; exit 1; }
  desktops=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type d -name Desktop)
  [ -n "$desktops" ] || { echo "$1: the profile has no desktop folder" >&2; exit 1; }
}
run() {
  HOME=$work/home FSX_WINEPREFIX=$WINEPREFIX FSX_WINE_DISPLAY=0 "$wine_run" "$program" --version \
    >/dev/null
  wineserver -w
}
run
check "a new prefix"
desktop=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type d -name Desktop | head -n1)
rmdir "$desktop"
ln -s "$work/gone" "$desktop"
run
check "a prefix with a link from before"
