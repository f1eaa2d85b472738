#!/usr/bin/env bash
# /p <HWND> under Wine: the preview makes its window inside a pane of another program (a small
# test host standing in for the Control Panel), draws there, and ends when the pane is closed.
# Arguments: the screen saver (.scr), the build folder, the source folder.
set -euo pipefail
scr=$1 build=$2 source=$3
source "$source/tests/windows/wine.sh"

work=$(mktemp -d)
host_pid=""
preview_pid=""
finish() {
  exec 4>&- 2>/dev/null || true
  for pid in $preview_pid $host_pid; do kill "$pid" 2>/dev/null || true; done
  wine_stop
  rm -rf "$work"
}
trap finish EXIT

copy_show "$scr" "$work" "$source"

wine_start 1280x720x24
# The host closes its pane when a line comes on its standard input.
mkfifo "$work/host.in"
wine "$build/tests/windows/host_preview.exe" <"$work/host.in" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
exec 4>"$work/host.in"

pane_known() { grep -q '^[0-9]\+' "$work/host.out"; }
wait_for pane_known || { echo "FAIL: the host printed no window handle" >&2; exit 1; }
pane=$(head -n1 "$work/host.out" | tr -d '\r')

wine "$work/vellora-dx.scr" /p "$pane" >"$work/preview.log" 2>&1 &
preview_pid=$!

child_made() { grep -q '^child' "$work/host.out"; }
if ! wait_for child_made; then
  echo "FAIL: no window was made inside the pane" >&2
  cat "$work/preview.log" >&2
  exit 1
fi

# The pane lies at (100, 100), 320 x 240: the preview draws a coloured picture there.
coloured_share() {
  convert "$work/shot.png" -crop 320x240+100+100 +repage -colorspace HSL -channel G -separate \
    -threshold 15% -format '%[fx:mean]' info:
}
picture_shown() {
  screenshot "$work/shot.png"
  awk -v share="$(coloured_share)" 'BEGIN { exit !(share > 0.05) }'
}
drawn=1
wait_for picture_shown || drawn=0
cp "$work/shot.png" "$build/windows-preview.png"

# Closing the pane ends the preview, which runs until then.
if ! kill -0 "$preview_pid" 2>/dev/null; then
  echo "FAIL: the preview ended before its pane was closed" >&2
  cat "$work/preview.log" >&2
  exit 1
fi
echo close >&4
preview_ended() { ! kill -0 "$preview_pid" 2>/dev/null; }
if ! wait_seconds=30 wait_for preview_ended; then
  echo "FAIL: the preview still runs after its pane was closed" >&2
  exit 1
fi
preview_pid=""
if [ "$drawn" = 0 ]; then
  echo "FAIL: the preview drew no picture in the pane; screenshot in $build/windows-preview.png" >&2
  exit 1
fi
echo "PASS: the preview drew inside the pane and ended with it"
