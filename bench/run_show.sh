#!/usr/bin/env bash
# The show of the real program under Xvfb, measured from outside, beside feh (full screen, 5 s a
# picture, name order, recursive) on the same fixtures; ours and feh run in turn, medians where
# there are several rounds:
#   - CPU of one core over the show of the 60-picture set (one whole cycle; --quick: its start)
#   - CPU while a picture is held; while a picture is wiped in at 1920 x 1080 and 3840 x 2160
#     (beside the classic 640 x 480 frame's wipe, measured in the same run)
#   - the decode floor of the show's JPEGs: djpeg at the reduction the show decodes them at
#   - peak memory (VmHWM) over the 60 pictures, shown one after the other at once, at
#     1920 x 1080 and at 3840 x 2160
#   The show runs in its default display options (sharp and wide) unless a row says otherwise.
#   - start to first picture on screen: a 6000 x 4000 JPEG first; a tree of 20,000 files
#   - how long a picture stays fully on screen with CHANGE_SECOND 5, DRAW_SPEED 2 (24 MP photos)
#   - peak memory of a show of one 8000 x 8000 24-bit BMP (192 MB) against the idle show's
#     (`bench/run_show.sh --huge-bmp` measures it alone)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
root=$PWD
binary=$root/build/vellora-dx
[ -x "$binary" ] || { echo "build build/vellora-dx first"; exit 1; }
[ -x build/bench/bench_display ] || { echo "build build/bench/bench_display first"; exit 1; }
bench/make_fixtures.sh
probe=$root/build/bench/screen_probe
if [ ! -x "$probe" ] || [ bench/screen_probe.c -nt "$probe" ]; then
  cc -O2 -std=c11 -Wall -Wextra -o "$probe" bench/screen_probe.c -lX11
fi
runs=$(by_mode 3 5)
feh=(/usr/bin/feh --fullscreen --zoom max --slideshow-delay 5 --recursive --sort filename)

# One 8000 x 8000 24-bit BMP (192 MB), made apart from the others: it is large.
make_huge_bmp() {
  [ -f "$fixtures/huge/huge.bmp" ] && return
  mkdir -p "$fixtures/huge"
  python3 - "$fixtures/huge/huge.bmp" <<'EOF'
import struct, sys
w = h = 8000
row = bytes([40, 160, 220]) * w  # 24000 bytes: a multiple of 4, no padding
with open(sys.argv[1], "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 54 + len(row) * h, 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(row) * h, 2835, 2835, 0, 0))
    for _ in range(h):
        f.write(row)
EOF
}

# --- the X server and the program's folder --------------------------------------------------
xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=""
}
make_work_dir show

# Starts an X server of the given size (WIDTHxHEIGHT) in place of the last one.
# -noreset: the server stays as it is between the runs instead of resetting when a client goes.
start_xvfb() {
  stop_xvfb
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 150); do grep -qs '^[0-9]\+$' "$work/display" && break; sleep 0.1; done
  grep -q '^[0-9]\+$' "$work/display" || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}
copy_program "$binary"

# Writes the INI file: the picture folder and further KEY=VALUE lines.
write_ini() {
  local folder=$1
  shift
  { echo "[SYSTEM]"; echo "PICTURE_FOLDER=$folder"; echo "DISPLAY_FILE_KIND=6"; echo "DISPLAY_ORDER=0"
    echo "SOUND_MEDIA=0"; echo "PRINT_FILENAME=1"; printf '%s\n' "$@"; } >"$ini"
}

ini_pos() { sed -n 's/^READ_FILE_POS=//p' "$ini" 2>/dev/null || true; }

# Polls until the INI holds READ_FILE_POS=$1 (deadline $2 s).
wait_pos() {
  local deadline=$((SECONDS + $2))
  until [ "$(ini_pos)" = "$1" ]; do
    [ $SECONDS -lt $deadline ] || { echo "READ_FILE_POS did not reach $1" >&2; return 1; }
    sleep 0.01
  done
}

# CPU of the running program over $1 seconds, in percent of one core.
cpu_percent() {
  local before after t0 t1
  before=$(cpu_ns "$pid")
  t0=$(date +%s%N)
  sleep "$1"
  after=$(cpu_ns "$pid")
  t1=$(date +%s%N)
  awk -v c="$after" -v c0="$before" -v t="$t1" -v t0="$t0" 'BEGIN {printf "%.2f\n", 100 * (c - c0) / (t - t0)}'
}

peak_mb() { awk '/VmHWM/ {printf "%.0f\n", $2 / 1024}' "/proc/$pid/status"; }

start_show() {
  "$program" /s >/dev/null 2>"$work/stderr" &
  pid=$!
}

# Starts feh on a folder with further options.
start_feh() {
  "${feh[@]}" "$@" >/dev/null 2>&1 &
  pid=$!
}

stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Prints $1 figures of the function $2 (ARGS), ours then feh's in turn, as "ours feh" lines.
in_turn() {
  local n=$1
  shift
  for _ in $(seq "$n"); do echo "$("$@" ours) $("$@" feh)"; done
}
# The medians of the two columns of in_turn.
medians() {
  cat >"$work/pairs"
  echo "$(cut -d' ' -f1 "$work/pairs" | median) $(cut -d' ' -f2 "$work/pairs" | median)"
}

start_xvfb 1920x1080
echo "Xvfb $DISPLAY 1920x1080x24; $(nproc) cores; $runs rounds where a median is given."

# --- peak memory of one 8000 x 8000 BMP -----------------------------------------------------
# The show of the huge picture changes every second, so it is loaded, prefetched and loaded
# again; the idle show holds the 640 x 480 BMP alone. Both in the classic frame (SHARP=0).
huge_bmp_memory() {
  make_huge_bmp
  local idle huge
  write_ini "$fixtures/vga" "CHANGE_SECOND=1" "EFFECT=0"
  printf '[DISPLAY]\nSHARP=0\n' >>"$ini"
  start_show
  wait_pos 0 20
  sleep 4
  idle=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  stop
  write_ini "$fixtures/huge" "CHANGE_SECOND=1" "EFFECT=0"
  printf '[DISPLAY]\nSHARP=0\n' >>"$ini"
  start_show
  wait_pos 0 60
  sleep 4 # a few changes: each a prefetch and a load of the same file
  huge=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  stop
  row huge_bmp "Peak RSS with one 8000 × 8000 24-bit BMP (classic frame)" \
    "idle show" "$((idle / 1024))" "$((huge / 1024))" MB
}
if [ "${1:-}" = "--huge-bmp" ]; then
  huge_bmp_memory
  exit 0
fi

# --- CPU over the show: the 60 pictures at 5 s each, from the start -------------------------
cycle=$(by_mode 20 305)
show_cpu() {
  if [ "$1" = ours ]; then
    write_ini "$fixtures/set" "PICTURE_LOWER_FOLDER=1" "CHANGE_SECOND=5" "EFFECT=0"
    start_show
  else
    start_feh "$fixtures/set"
  fi
  cpu_percent "$cycle"
  stop
}
read -r ours theirs < <(in_turn 1 show_cpu)
label="CPU over the show (one whole cycle, $cycle s)"
[ $quick = 1 ] && label="CPU over the show (its first $cycle s only)"
row show_cpu "$label" feh "$theirs" "$ours" "% of a core"

# The least any viewer spends on the cycle's JPEGs: djpeg of each at the reduction the show
# decodes it at (the largest of 1/2, 1/4, 1/8 still covering its place on a 1920 x 1080 screen
# in the wide frame), over the cycle's length.
decode_floor() {
  local total=0 file cx cy scale start end
  while IFS= read -r file; do
    read -r cx cy < <(placed_pixels "$file")
    scale=$(covering_scale "$file" "$cx" "$cy")
    start=$(date +%s%N)
    djpeg -scale "$scale" -outfile /dev/null "$file"
    end=$(date +%s%N)
    total=$((total + end - start))
  done < <(find "$fixtures/set" -name '*.jpg' | sort)
  awk -v ns="$total" 'BEGIN {printf "%.2f\n", 100 * ns / 1e9 / 305}'
}
row show_floor "Decode floor of the cycle's JPEGs (djpeg at the scale the show uses), over 305 s" \
  - - "$(decode_floor)" "% of a core"

# --- CPU while a picture is held ------------------------------------------------------------
hold_window=$(by_mode 3 5)
hold_cpu() {
  if [ "$1" = ours ]; then
    write_ini "$fixtures/large-first" "CHANGE_SECOND=3600" "EFFECT=0"
    start_show
    wait_pos 0 20
  else
    start_feh --slideshow-delay 3600 "$fixtures/large-first"
    sleep 1
  fi
  sleep 1.5 # the load and its present are over
  cpu_percent "$hold_window"
  stop
}
read -r ours theirs < <(in_turn "$(by_mode 1 3)" hold_cpu | medians)
row hold_cpu "CPU while holding a picture ($hold_window s)" feh "$theirs" "$ours" "% of a core"

# --- CPU of a wipe, and the turn period at 1920 x 1080 --------------------------------------
# Further INI lines ("[DISPLAY]" "SHARP=0" for the classic frame) may follow.
wipe_cpu() {
  write_ini "$fixtures/vga" "CHANGE_SECOND=3600" "EFFECT=1" "DRAW_SPEED=2" "$@"
  VX_FRAME_LOG=1 start_show
  wait_pos 0 20
  sleep 0.5
  cpu_percent "$(by_mode 3 5)"
  stop
}
classic_wipe=$(wipe_cpu "[DISPLAY]" "SHARP=0")
row wipe_1080 "CPU during a wipe of a 640 × 480 picture, 1920 × 1080" "classic frame" \
  "$classic_wipe" "$(wipe_cpu)" "% of a core"
python3 - "$work/stderr" <<'PY'
import statistics, sys
ticks = [int(l.split()[1]) for l in open(sys.argv[1]) if l.startswith("VX_FRAME ")]
# The turns of the wipe, leaving out the first second (start-up and the load).
ticks = [t for t in ticks if t - ticks[0] > 1000]
turns = [b - a for a, b in zip(ticks, ticks[1:])]
pairs = [turns[i] + turns[i + 1] for i in range(0, len(turns) - 1, 2)]
if len(pairs) < 2:
    print("turn period: too few turns logged")
    sys.exit()
print(f"turns logged: {len(turns)}; each turn: mean {statistics.mean(turns):.1f} ms "
      f"(long {statistics.mean(turns[0::2]):.1f} / short {statistics.mean(turns[1::2]):.1f} ms)")
print(f"turn pair (one sleep + one step; cadence 33 ms): mean {statistics.mean(pairs):.1f} ms, "
      f"spread (sd) {statistics.pstdev(pairs):.1f} ms, min {min(pairs)} max {max(pairs)}")
PY

# --- peak memory over 60 pictures, shown one after the other at once -------------------------
peak_rss() {
  if [ "$1" = ours ]; then
    write_ini "$fixtures/set" "PICTURE_LOWER_FOLDER=1" "CHANGE_SECOND=0" "EFFECT=0"
    start_show
    wait_pos 59 120
    wait_pos 0 60 # the last picture's load is over once the next position is written
    peak_mb
    stop
  else
    /usr/bin/time -f %M -o "$work/feh-peak" "${feh[@]}" --slideshow-delay 0.01 --on-last-slide quit \
      "$fixtures/set" >/dev/null 2>&1
    awk '{printf "%.0f\n", $1 / 1024}' "$work/feh-peak"
  fi
}
read -r ours theirs < <(in_turn "$(by_mode 1 3)" peak_rss | medians)
row peak_rss "Peak RSS over the 60 pictures, 1920 × 1080" feh "$theirs" "$ours" MB

# --- start to first picture -----------------------------------------------------------------
# Milliseconds until the middle of the screen shows a picture: $1 ours or feh, $2 the folder,
# further INI lines for ours.
first_picture() {
  local who=$1 folder=$2
  shift 2
  if [ "$who" = ours ]; then
    # Afresh each time: the show writes the position it reached.
    write_ini "$folder" "CHANGE_SECOND=3600" "EFFECT=0" "$@"
    "$probe" first 10 "$program" /s 2>/dev/null
  else
    "$probe" first 10 "${feh[@]}" "$folder" 2>/dev/null
  fi
}
first_large() { first_picture "$1" "$fixtures/large-first"; }
first_tree() { first_picture "$1" "$fixtures/tree" "PICTURE_LOWER_FOLDER=1" "MAX_SEARCH_FILE_NUM=20000"; }
read -r ours theirs < <(in_turn "$runs" first_large | medians)
row first_24mp "Start to first picture, 6000 × 4000 JPEG first" feh "$theirs" "$ours" ms
read -r ours theirs < <(in_turn "$runs" first_tree | medians)
row first_tree "Start to first picture, 20,000 files in 200 folders" feh "$theirs" "$ours" ms

huge_bmp_memory

# --- how long a picture stays fully on screen -----------------------------------------------
write_ini "$fixtures/photos" "CHANGE_SECOND=5" "EFFECT=0" "DRAW_SPEED=2" "PRINT_FILENAME=0"
"$probe" changes "$(by_mode 12 17)" "$program" /s 2>/dev/null >"$work/changes" || true
hold=$(python3 - "$work/changes" <<'PY'
import statistics, sys
marks = [float(l) for l in open(sys.argv[1]) if l.strip() and l.strip() != "none"]
stays = [b - a for a, b in zip(marks, marks[1:])]
print(f"{statistics.mean(stays) / 1000:.3f}" if stays else "-")
PY
)
row hold_5s "Hold length of a 24 MP photo at CHANGE_SECOND 5 (DRAW_SPEED 2)" "the setting" 5.000 "$hold" s

# --- CPU of a wipe at 3840 x 2160 -----------------------------------------------------------
start_xvfb 3840x2160
classic_wipe=$(wipe_cpu "[DISPLAY]" "SHARP=0")
row wipe_2160 "CPU during a wipe of a 640 × 480 picture, 3840 × 2160" "classic frame" \
  "$classic_wipe" "$(wipe_cpu)" "% of a core"
peak_2160=$(peak_rss ours)
row peak_rss_2160 "Peak RSS over the 60 pictures, 3840 × 2160" - - "$peak_2160" MB
