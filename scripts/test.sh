#!/usr/bin/env bash
# Installs what is needed, builds the normal and the sanitizer build, and runs every test in
# both. Tests run headless: Qt offscreen, SDL's dummy audio driver; the end-to-end tests start
# their own Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --asan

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
exit $status
