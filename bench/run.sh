#!/usr/bin/env bash
# Builds the benchmarks and runs each of them, printing its figures: every bench_* program of
# the build and every bench/run_*.sh script (scripts compare with outside tools or the real
# binary under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for program in build/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program") =="
  "$program" --benchmark_min_time=0.2
done
for script in bench/run_*.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script") =="
  bash "$script"
done
