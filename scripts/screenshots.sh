#!/usr/bin/env bash
# Renders each settings page and the about dialog offscreen into docs/screenshots/ (through
# the layout test, which also checks that every text fits and nothing overlaps), then takes a
# screenshot of the show of the samples on a 1920 x 1080 screen under Xvfb.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
mkdir -p "$root/docs/screenshots"
QT_QPA_PLATFORM=offscreen VX_SCREENSHOT_DIR="$root/docs/screenshots" \
  "$build/tests/vx_tests" --gtest_filter='DialogLayout.*'

# The show of the bundled samples on a 1920 x 1080 screen in its default display options (sharp
# and wide): the 4:3 wheat photo at the screen's own pixels, the caption with the music; and the
# HEIC lake photo with the date it was taken in the caption.
work=$(mktemp -d)
source "$root/scripts/xvfb.sh"
show_pid=""
cleanup() {
  if [ -n "$show_pid" ]; then kill "$show_pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/vellora-dx" "$work/vellora-dx"
start_xvfb 1920x1080x24

# shot NAME POSITION: the show started just before the picture at POSITION of the samples in
# name order, and a screenshot once it is on screen.
shot() {
  local file="$root/docs/screenshots/$1" position=$2
  cat >"$work/vellora-dx.ini" <<INI
[SYSTEM]
PICTURE_FOLDER=$root/resources/samples
PICTURE_LOWER_FOLDER=1
DISPLAY_FILE_KIND=6
DISPLAY_ORDER=1
READ_FILE_POS=$((position - 1))
CHANGE_SECOND=60
EFFECT=0
SOUND_MEDIA=7
SOUND_FOLDER=$root/resources/samples/music
PRINT_FILENAME=1
INI
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work" "$work/vellora-dx" /s \
    2>/dev/null &
  show_pid=$!
  # The position is written as the picture is loaded; the frame follows within a turn.
  local tries=0
  until grep -q "^READ_FILE_POS=$position" "$work/vellora-dx.ini"; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "the show did not reach picture $position" >&2; exit 1; }
    sleep 0.1
  done
  sleep 1
  import -window root "$file"
  kill "$show_pid" 2>/dev/null || true
  wait "$show_pid" 2>/dev/null || true
  show_pid=""
  echo "wrote $file"
}
# In name order: forest/moss.jpg, iris.bmp, lake.heic, leaf.webp, night.gif, poppy.dib, sky.png,
# upright-exif6.jpg, wheat-1600x1200.jpg, 夕焼け.jpg.
shot show-1920x1080-sharp-wide.png 8
shot show-heic-with-date.png 2
