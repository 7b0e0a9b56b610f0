#!/usr/bin/env bash
# Installs what the 32-bit Windows build and its tests under Wine need, when it is missing:
# the mingw-w64 i686 compiler, Wine (32-bit), a virtual X server for Wine's screens, the
# Japanese fonts, and the ja_JP.UTF-8 locale (Wine takes code page 932 from it).
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

pkgs=(g++-mingw-w64-i686 wine wine32:i386 xvfb xauth fonts-ipafont-gothic fonts-wine x11-apps netpbm locales
      debian-archive-keyring gpgv dpkg-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  echo "installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
