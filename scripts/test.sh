#!/usr/bin/env bash
# Builds both presets (optimised, and ASan+UBSan) and runs every test in each; then builds the
# fuzz targets (preset "fuzz") and runs each briefly, two at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
bash scripts/fuzz.sh -t 20 -j 2
