#!/usr/bin/env bash
# Makes the SQLite amalgamation for the Windows build from Debian's own source package, of the
# version the POSIX build links (libsqlite3-dev), into the folder given (the build folder's
# sqlite/). The machine's apt settings stay as they are: a private source list and state.
# The chain of checks: apt checks the suites' Release files against the archive keyring; the
# .dsc must have the sha256 that the signed Sources index states (and its own signature is
# checked too when debian-keyring is installed); the tarball must have the sha256 of the .dsc.
set -euo pipefail
out=$(realpath -m "$1")
version=$(dpkg-query -W -f='${Version}' libsqlite3-dev)
[ -f "$out/sqlite3.c" ] && [ "$(cat "$out/VERSION" 2>/dev/null)" = "$version" ] && exit 0

work="$out/work"
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
cat >"$work/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $suite-security main
LIST
apt_opts=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists="$work/lists" -o Dir::Cache::Archives="$work/archives"
          -o Debug::NoLocking=1)
apt-get "${apt_opts[@]}" -qq update
(cd "$work" && apt-get "${apt_opts[@]}" -qq source --download-only "sqlite3=$version")

dsc=$(ls "$work"/sqlite3_*.dsc)
dsc_sum=$(sha256sum "$dsc" | cut -d' ' -f1)
listed=$(/usr/lib/apt/apt-helper cat-file "$work"/lists/*_Sources* | awk -v v="$version" -v f="$(basename "$dsc")" '
  /^Package: /{pkg=$2} /^Version: /{ver=$2} /^Checksums-Sha256:/{on=1; next} /^[^ ]/{on=0}
  /^$/{pkg=""; ver=""}
  on && pkg=="sqlite3" && ver==v && $3==f {print $1}' | sort -u)
[ "$listed" = "$dsc_sum" ] || { echo "$(basename "$dsc"): sha256 $dsc_sum, the Sources index says '$listed'" >&2; exit 1; }
if [ -f /usr/share/keyrings/debian-keyring.gpg ]; then
  gpgv --keyring /usr/share/keyrings/debian-keyring.gpg "$dsc" 2>"$work/gpgv.log" ||
    { cat "$work/gpgv.log" >&2; exit 1; }
fi
# Every file the .dsc lists must have the sha256 it states.
awk '/^Checksums-Sha256:/{on=1; next} /^[^ ]/{on=0} on && NF==3 {print $1 "  " $3}' "$dsc" \
  >"$work/sha256"
[ -s "$work/sha256" ] || { echo "no checksums in $dsc" >&2; exit 1; }
(cd "$work" && sha256sum --quiet -c sha256)

orig=$(ls "$work"/sqlite3_*.orig.tar.*)
mkdir -p "$work/src"
tar -xf "$orig" -C "$work/src" --strip-components=1
# Debian's patches (its fixes of that version), in the order of their series.
tar -xf "$(ls "$work"/sqlite3_*.debian.tar.*)" -C "$work/src"
if [ -f "$work/src/debian/patches/series" ]; then
  grep -v '^\s*\(#\|$\)' "$work/src/debian/patches/series" | while read -r p _; do
    patch -s -d "$work/src" -p1 <"$work/src/debian/patches/$p"
  done
fi
(cd "$work/src" && ./configure --disable-tcl >"$work/configure.log" 2>&1 && make sqlite3.c >"$work/make.log" 2>&1)
cp "$work/src/sqlite3.c" "$work/src/sqlite3.h" "$out/"
echo "$version" >"$out/VERSION"
rm -rf "$work"
