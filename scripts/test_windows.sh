#!/usr/bin/env bash
# Cross-builds the Windows screen saver (build-win/vellora-dx.scr) with mingw-w64, warnings as
# errors, and runs the Windows build's tests under Wine: the Parts' unit tests and the end-to-end
# tests of the real .scr on a private Xvfb server. The Wine prefix lives in the build folder.
# Assumes scripts/setup.sh has installed the packages.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_WERROR=ON -DVX_BUILD_BENCH=OFF >/dev/null
export WINEPREFIX="$PWD/build-win/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# The unit tests are listed by running them under Wine while building, so the prefix comes first.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
cmake --build build-win -j "$(nproc)"
status=0
ctest --test-dir build-win --output-on-failure || status=1
wineserver -k >/dev/null 2>&1 || true
exit $status
