#!/usr/bin/env bash
# Exports the sample company's report: installs the missing Debian packages, builds what is
# missing (preset "default"), and runs FsExportStd on the bundled sample store.
#
#   bash scripts/run-sample.sh            in a terminal: the conditions dialog in the terminal
#                                         (when the build has the terminal front end);
#                                         otherwise the scripted run of sample/run.script
#   bash scripts/run-sample.sh --script   the scripted run, also in a terminal
#
# Everything the run writes stays in ./out of the source tree: drive O: is mapped onto it,
# the settings go to out/config/fsexport/ and the output folder offered is out/. The
# transcript goes to out/transcript.jsonl. The last line printed is the path of the report
# written; the exit status is 0 when it was written, 1 when not.
set -euo pipefail

mode=auto
case "${1:-}" in
  "") ;;
  --script) mode=script ;;
  *) echo "usage: bash scripts/run-sample.sh [--script]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh

preset=default
build="build/$preset"
{
  [ -f "$build/CMakeCache.txt" ] || cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)" --target FsExportStd sample_store
} >&2

exe="$root/$build/bin/FsExportStd"
store="$root/$build/sample/company.db"
out="$root/out"
transcript="$out/transcript.jsonl"
mkdir -p "$out/config"
rm -f "$transcript"

ui=script
if [ "$mode" = auto ] && [ -t 0 ] && [ -t 1 ] && [[ "$("$exe" --help)" == *"--ui auto|"*tty* ]]; then
  ui=tty
fi

# The user's own FSEXPORT_* settings do not reach the sample run; the folders of the host
# stand-in point into ./out instead of the home folder.
run=(env -u FSEXPORT_STORE -u FSEXPORT_USER -u FSEXPORT_UI -u FSEXPORT_SCRIPT
     -u FSEXPORT_TRANSCRIPT -u FSEXPORT_DRIVES -u FSEXPORT_SHARES
     XDG_CONFIG_HOME="$out/config" XDG_DOCUMENTS_DIR="$out"
     "$exe" --store "$store" --drive "O=$out" --transcript "$transcript" --ui "$ui")
if [ "$ui" = tty ]; then
  "${run[@]}" || true
else
  "${run[@]}" --script "$root/sample/run.script" || true
fi

# The outcome from the transcript; the report's path from the settings line that a
# successful run saves last.
python3 - "$transcript" "$out/config/fsexport/FsExportStd.env" "$out" <<'EOF'
import json, os, sys

transcript, settings, out = sys.argv[1:4]
DONE = "決算書情報の出力が終了しました。"
events = []
if os.path.exists(transcript):
    with open(transcript, encoding="utf-8") as f:
        events = [json.loads(line) for line in f if line.strip()]
boxes = [e for e in events if e.get("event") == "messagebox"]
if not any(e.get("text", "").startswith(DONE) for e in boxes):
    for e in boxes:
        print("message: " + e.get("text", "").replace("\n", " "), file=sys.stderr)
    for e in events:
        if e.get("event") == "error":
            print("script error: " + e.get("text", ""), file=sys.stderr)
    print(f"no report was written (transcript: {transcript})", file=sys.stderr)
    sys.exit(1)

path = None
if os.path.exists(settings):
    with open(settings, "rb") as f:
        lines = [l for l in f.read().split(b"\n") if l]
    if lines:
        path = lines[-1].rsplit(b"/", 1)[-1].decode("cp932")
if path is None:
    print("the report was written, but its path was not remembered", file=sys.stderr)
    sys.exit(1)
# Drive O: is ./out and Z: is /; any other Windows path is shown as it is.
drive, rest = path[:3].upper(), path[3:].replace("\\", "/")
if drive == "O:\\":
    path = os.path.join(out, rest)
elif drive == "Z:\\":
    path = "/" + rest
print(path)
EOF
