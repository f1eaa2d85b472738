#!/bin/sh
# Renders each settings page and the about dialog offscreen into docs/screenshots/ (through
# the layout test, which also checks that every text fits and nothing overlaps).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
mkdir -p "$root/docs/screenshots"
QT_QPA_PLATFORM=offscreen VX_SCREENSHOT_DIR="$root/docs/screenshots" \
  "$build/tests/vx_tests" --gtest_filter='DialogLayout.*'
