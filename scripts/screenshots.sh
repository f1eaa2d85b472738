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

# shot NAME POSITION [EFFECT SETTLE [DISPLAY_LINE...]]: the show started just before the
# picture at POSITION of the samples (or of $folder) in name order, with the effect (0 unless given) and the
# DISPLAY lines given, and a screenshot SETTLE seconds (1 unless given) after that picture began
# to come in. The cross-fade's middle comes about half a second after its start.
shot() {
  local file="$root/docs/screenshots/$1" position=$2 effect=${3:-0} settle=${4:-1}
  shift $(($# < 4 ? $# : 4))
  cat >"$work/vellora-dx.ini" <<INI
[SYSTEM]
PICTURE_FOLDER=${folder:-$root/resources/samples}
PICTURE_LOWER_FOLDER=1
DISPLAY_FILE_KIND=6
DISPLAY_ORDER=1
READ_FILE_POS=$((position - 2))
CHANGE_SECOND=2
EFFECT=$effect
SOUND_MEDIA=7
SOUND_FOLDER=$root/resources/samples/music
PRINT_FILENAME=1
[DISPLAY]
$(printf '%s\n' "$@")
INI
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work" "$work/vellora-dx" /s \
    2>/dev/null &
  show_pid=$!
  # The show brings in the picture before, holds it two seconds and goes on to this one; the
  # position is written as a picture is loaded.
  local tries=0
  until grep -q "^READ_FILE_POS=$position\$" "$work/vellora-dx.ini"; do
    tries=$((tries + 1))
    [ $tries -lt 200 ] || { echo "the show did not reach picture $position" >&2; exit 1; }
    sleep 0.05
  done
  sleep "$settle"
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
shot show-fade-middle.png 8 2 0.5
# A portrait photo: the wheat field turned upright.
mkdir -p "$work/portrait"
convert "$root/resources/samples/wheat-1600x1200.jpg" -rotate 90 "$work/portrait/wheat-portrait.jpg"
folder="$work/portrait" shot show-portrait-softened-background.png 0 0 1 BACKGROUND=1
