#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS (default 60), starting from its seeds
# in tests/fuzz/seeds/<target>/. New inputs go to build-fuzz/corpus/<target>/, a crash to
# build-fuzz/crashes/<target>/ (copy it into the seeds: the replay test then keeps it fixed).
# Prints the executions of each run; fails when a target crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"
status=0
for target in picture profile m3u mci; do
  corpus="build-fuzz/corpus/$target"
  crashes="build-fuzz/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  log="build-fuzz/$target.log"
  if build-fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 \
      -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" "tests/fuzz/seeds/$target" >"$log" 2>&1; then
    result="no crash"
  else
    result="CRASH (see $log, input in $crashes/)"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz $target: $runs executions in ${seconds} s, $result"
done
exit $status
