#!/usr/bin/env bash
# Builds the presets (optimised, ASan+UBSan, and the 32-bit Windows build whose tests run under
# Wine) and runs every test in each; then builds the fuzz targets (preset "fuzz") and runs each
# briefly, two at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/win32-deps.sh
jobs=$(nproc)
for preset in default asan win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
bash scripts/fuzz.sh -t 20 -j 2
