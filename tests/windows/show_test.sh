#!/usr/bin/env bash
# /s under Wine: the show draws a bundled sample over the screen, and a key ends it.
# Arguments: the screen saver (.scr), the build folder, the source folder.
set -euo pipefail
scr=$1 build=$2 source=$3
source "$source/tests/windows/wine.sh"

work=$(mktemp -d)
show_pid=""
finish() {
  if [ -n "$show_pid" ]; then kill "$show_pid" 2>/dev/null || true; fi
  wine_stop
  rm -rf "$work"
}
trap finish EXIT

# The screen saver with its INI beside it, as an installed copy in a writable folder has.
copy_show "$scr" "$work" "$source"

wine_start 1280x720x24
wine "$work/vellora-dx.scr" /s >"$work/show.log" 2>&1 &
show_pid=$!

# The share of coloured pixels (saturation above 15 %) in the middle of the screen, where every
# sample lies: black, white and the server's grey root pattern have none.
coloured_share() {
  convert "$work/shot.png" -crop 640x480+320+120 +repage -colorspace HSL -channel G -separate \
    -threshold 15% -format '%[fx:mean]' info:
}
picture_shown() {
  screenshot "$work/shot.png"
  awk -v share="$(coloured_share)" 'BEGIN { exit !(share > 0.05) }'
}
show_running() { kill -0 "$show_pid" 2>/dev/null; }
settled() { ! show_running || picture_shown; }
wait_for settled || true
if ! show_running; then
  echo "FAIL: the show ended before it drew a picture" >&2
  cat "$work/show.log" >&2
  exit 1
fi
if ! picture_shown; then
  cp "$work/shot.png" "$build/windows-show.png"
  echo "FAIL: no picture on the screen (coloured share $(coloured_share));" \
    "screenshot in $build/windows-show.png" >&2
  exit 1
fi
cp "$work/shot.png" "$build/windows-show.png"

# Any key ends the show.
xdotool key space
show_ended() { ! show_running; }
if ! wait_seconds=30 wait_for show_ended; then
  echo "FAIL: the show still runs after a key" >&2
  exit 1
fi
status=0
wait "$show_pid" || status=$?
show_pid=""
# The show's normal end returns 1, as on Linux.
if [ "$status" != 1 ]; then
  echo "FAIL: the show ended with status $status" >&2
  exit 1
fi
echo "PASS: the show drew a picture and a key ended it"
