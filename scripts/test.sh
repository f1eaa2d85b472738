#!/usr/bin/env bash
# Installs what is needed, checks the sources (platform boundary, folder order, format), builds
# the normal and the sanitizer build with warnings as errors, builds the program alone (tests
# and benchmarks off) and the benchmarks without the tests, and runs every test in both builds.
# Tests run headless: Qt offscreen, SDL's dummy audio driver; the end-to-end tests start their
# own Xvfb server. Then the Windows build is cross-compiled and tested under Wine
# (scripts/test_windows.sh). Last, each fuzz target runs for 20 seconds under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --asan --werror
echo "== sources =="
scripts/check_sources.sh
echo "== the program alone, then the benchmarks without the tests =="
cmake -S . -B build-min -G Ninja -DVX_WERROR=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build build-min -j "$(nproc)"
cmake -S . -B build-min -DVX_BUILD_BENCH=ON >/dev/null
cmake --build build-min -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
status=0
echo "== tests (build) =="
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1
echo "== tests (address and undefined-behaviour sanitizers) =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=1
echo "== the Windows build, its tests under Wine =="
scripts/test_windows.sh || status=1
echo "== fuzzing (20 s a target) =="
scripts/fuzz.sh 20 || status=1
exit $status
