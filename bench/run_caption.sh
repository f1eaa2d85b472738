#!/usr/bin/env bash
# The caption in huge fonts: the real program under Xvfb, wiping in small pictures one after the
# other (a new caption about every 2 s), with [FONT] LF_HEIGHT=1000, LF_HEIGHT=-1000 and
# LF_HEIGHT=1000 turned by LF_ESCAPEMENT=450, beside the same show in the default font. Each show
# runs for a while and is then ended with SIGTERM; for each:
#   - peak RSS (VmHWM) just before the signal
#   - the longest frame: the longest time between the starts of two drawing turns of the frame
#     loop (each turn draws one frame and presents it; a turn starts at most every 33 ms at
#     DRAW_SPEED 2), from the program's own trace (VX_FRAME_LOG); the first turn, which also
#     starts the show, is left out unless it is still running when the signal comes, and the
#     turn running then counts up to the signal
#   - how long the show takes to end after SIGTERM (signal to process gone)
#   bench/run_caption.sh [--quick] [--screen WIDTHxHEIGHT]   (3840x2160 unless given)
# Set VX_CAPTION_PROGRAM to measure another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
source scripts/xvfb.sh
screen=3840x2160
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) ;;
    --screen) screen=$2; shift ;;
    *) echo "run_caption.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
binary=${VX_CAPTION_PROGRAM:-$PWD/build/vellora-dx}
[ -x "$binary" ] || { echo "build build/vellora-dx first"; exit 1; }
seconds=$(by_mode 8 15)

make_work_dir caption
copy_program "$binary"

# Three 64 x 48 pictures: each wipe takes 64 turns, and each picture has its own caption.
mkdir "$work/pictures"
for colour in red green blue; do
  convert -size 64x48 "xc:$colour" "BMP3:$work/pictures/$colour.bmp"
done

# Runs the show with the further [FONT] lines for $seconds s, then ends it; prints
# "PEAK_MB LONGEST_FRAME_MS SIGTERM_MS".
measure() {
  { echo "[SYSTEM]"; echo "PICTURE_FOLDER=$work/pictures"; echo "DISPLAY_FILE_KIND=6"
    echo "DISPLAY_ORDER=0"; echo "SOUND_MEDIA=0"; echo "PRINT_FILENAME=1"; echo "EFFECT=1"
    echo "CHANGE_SECOND=0"; echo "DRAW_SPEED=2"
    if [ $# -gt 0 ]; then echo "[FONT]"; echo "LF_FACENAME=ＭＳ ゴシック"; printf '%s\n' "$@"; fi
  } >"$ini"
  # A server of its own: one that resets as the last show leaves could refuse the next.
  start_xvfb "${screen}x24"
  VX_FRAME_LOG=1 "$work/vellora-dx" /s >/dev/null 2>"$work/stderr" &
  pid=$!
  sleep "$seconds"
  local peak start end
  peak=$(awk '/VmHWM/ {printf "%.0f\n", $2 / 1024}' "/proc/$pid/status")
  start=$(date +%s%N)
  kill -TERM "$pid"
  # A show that has not ended 30 s after the signal is killed (and counts 30 s).
  local deadline=$((SECONDS + 30))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.005; done
  end=$(date +%s%N)
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  stop_xvfb
  python3 - "$work/stderr" "$start" "$end" "$peak" <<'PY'
import sys, time
stderr, signalled, ended, peak = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
ticks = [int(l.split()[1]) for l in open(stderr) if l.startswith("VX_FRAME ")]
# The first turn also starts the show (the slots made, the first picture loaded): left out.
turns = [b - a for a, b in zip(ticks[1:], ticks[2:])]
# The tick is the process's monotonic milliseconds; the turn under way at the signal counts up
# to the signal, read on the same clock.
if ticks:
    now_ms = time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1_000_000
    at_signal = now_ms - (time.time_ns() - signalled) // 1_000_000
    turns.append(max(0, at_signal - ticks[-1]))
longest = max(turns) if turns else "-"
print(peak, longest, round((ended - signalled) / 1e6))
PY
}

echo "Xvfb ${screen}x24; each show runs ${seconds} s."
read -r default_peak default_frame default_term < <(measure)
echo "default font: peak ${default_peak} MB, longest frame ${default_frame} ms, SIGTERM ${default_term} ms"
size=${screen/x/ × }
longest_term=$default_term
for case in "plus:LF_HEIGHT=1000:LF_HEIGHT 1000" "minus:LF_HEIGHT=-1000:LF_HEIGHT −1000" \
  "turned:LF_HEIGHT=1000 LF_ESCAPEMENT=450:LF_HEIGHT 1000, LF_ESCAPEMENT 450"; do
  IFS=: read -r key lines label <<<"$case"
  # shellcheck disable=SC2086 # the lines are words
  read -r peak frame term < <(measure $lines)
  row "caption_rss_$key" "Peak RSS, caption in $label, $size" "default font" "$default_peak" "$peak" MB
  row "caption_frame_$key" "Longest frame, caption in $label, $size" "default font" \
    "$default_frame" "$frame" ms
  [ "$term" -gt "$longest_term" ] && longest_term=$term
done
row caption_sigterm "SIGTERM to exit, the longest of the huge-font shows, $size" "default font" \
  "$default_term" "$longest_term" ms
