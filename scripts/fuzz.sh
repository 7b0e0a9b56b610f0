#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs each for a while, a few at a time.
#
#   bash scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [-k] [-o DIR] [TARGET...]
#
#   -t SECONDS   how long each target runs (default 20)
#   -j PARALLEL  how many targets run at once (default 2)
#   -k           keep going after a finding (libFuzzer's fork mode), so that a long run counts
#                all it finds instead of stopping at the first
#   -o DIR       where the corpora, findings and logs go (default build/fuzz)
#   TARGET       names without "fuzz_" (store_document, settings, ...); default all
#
# Each target starts from its seeds (tests/fuzz/corpus/<target>/) and from what earlier runs
# added in DIR/corpus/<target>/. Inputs that crash, leak or hang go to DIR/findings/<target>/,
# the log to DIR/logs/<target>.log. The last lines give runs, seconds and findings per target;
# the exit status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=20 parallel=2 keep=0 out=$root/build/fuzz
while getopts "t:j:ko:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    k) keep=1 ;;
    o) mkdir -p "$OPTARG"; out=$(cd "$OPTARG" && pwd) ;;
    *) sed -n '2,18p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bash scripts/deps.sh
cmake --preset fuzz >/dev/null
build_jobs=$(nproc); [ "$build_jobs" -le 6 ] || build_jobs=6
cmake --build --preset fuzz -j "$build_jobs" >/dev/null

# The runs use copies of the targets, so that a build meanwhile does not change them (fork
# mode starts the target anew for each job).
bin=$out/bin
rm -rf "$bin"
mkdir -p "$bin"
cp "$root"/build/fuzz/fuzz/fuzz_* "$bin"/
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$bin"/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
fi

run_one() {
  local t=$1 exe=$bin/fuzz_$1
  [ -x "$exe" ] || { echo "no fuzz target $t" >&2; return 2; }
  local corpus=$out/corpus/$t findings=$out/findings/$t log=$out/logs/$t.log
  mkdir -p "$corpus" "$findings" "$out/logs"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$findings/")
  [ -f "$root/tests/fuzz/$t.dict" ] && args+=(-dict="$root/tests/fuzz/$t.dict")
  [ "$keep" -eq 1 ] && args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  local start=$SECONDS
  # The scratch folders of the targets go to the work folder: run from the log folder.
  (cd "$out/logs" && "$exe" "${args[@]}" "$corpus" "$root/tests/fuzz/corpus/$t" >"$log" 2>&1) || true
  local took=$((SECONDS - start))
  local runs
  runs=$( { grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' ||
            grep -oE '#[0-9]+: cov' "$log" | grep -oE '[0-9]+'; } | tail -n 1)
  local found
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
          -o -name 'oom-*' -o -name 'slow-unit-*' \) -newer "$log.start" | wc -l)
  printf '%-16s runs %10s  seconds %5d  findings %d\n' "$t" "${runs:-0}" "$took" "$found" \
    >"$out/logs/$t.figures"
}

# Findings count from this run's start on.
mkdir -p "$out/logs"
for t in "${targets[@]}"; do touch "$out/logs/$t.log.start"; done
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_one "$t" &
  pids+=($!)
done
wait

status=0
for t in "${targets[@]}"; do
  cat "$out/logs/$t.figures"
  grep -q 'findings 0$' "$out/logs/$t.figures" || status=1
done
[ $status -eq 0 ] || echo "findings in $out/findings/ (logs in $out/logs/)" >&2
exit $status
