#!/usr/bin/env bash
# The show of the real program under Xvfb at 1920 x 1080, measured from outside:
#   - CPU of one core while a picture is held, and while a picture is wiped in
#   - the turn period against the cadence (DRAW_SPEED 2: 33 ms), from VX_FRAME_LOG lines
#   - peak memory (VmHWM) over a show of 60 pictures, ten of them 6000 x 4000 JPEGs
#   - start to first picture on screen: a 6000 x 4000 JPEG first; a tree of 20,000 files in
#     200 folders
#   - how long a picture stays fully on screen with CHANGE_SECOND 5, DRAW_SPEED 2 (24 MP photos)
#   - peak memory of a show of one 8000 x 8000 24-bit BMP (192 MB) against the idle show's
# `bench/run_show.sh --huge-bmp` measures the last alone. Fixtures are made once under
# build/bench-show-cache/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
binary=$root/build/vellora-dx
[ -x "$binary" ] || { echo "build build/vellora-dx first"; exit 1; }

cache=$root/build/bench-show-cache
probe=$root/build/bench/screen_probe
mkdir -p "$cache" "$(dirname "$probe")"
if [ ! -x "$probe" ] || [ bench/screen_probe.c -nt "$probe" ]; then
  cc -O2 -std=c11 -Wall -Wextra -o "$probe" bench/screen_probe.c -lX11
fi

readonly RUNS=5

# --- fixtures -------------------------------------------------------------------------------
make_fixtures() {
  [ -f "$cache/done" ] && return
  echo "Making the fixtures under $cache (once)..."
  rm -rf "${cache:?}"/*
  QT_QPA_PLATFORM=offscreen build/bench/bench_display --make-fixtures "$cache/base" >/dev/null
  convert "$cache/base/large.jpg" -negate -quality 90 "$cache/base/large-negative.jpg"
  convert -size 320x240 xc:'rgb(250,250,250)' "BMP3:$cache/base/white.bmp"
  # 60 pictures: every sixth a 6000 x 4000 JPEG, the others 1920 x 1080 JPEGs and 640 x 480 BMPs.
  mkdir -p "$cache/sixty"
  for i in $(seq -w 0 59); do
    if [ $((10#$i % 6)) -eq 0 ]; then ln "$cache/base/large.jpg" "$cache/sixty/p$i.jpg"
    elif [ $((10#$i % 2)) -eq 0 ]; then ln "$cache/base/hd.jpg" "$cache/sixty/p$i.jpg"
    else ln "$cache/base/vga.bmp" "$cache/sixty/p$i.bmp"; fi
  done
  # 24 MP photos alternating with their negatives, so every change shows on screen.
  mkdir -p "$cache/photos"
  for i in 0 1 2 3 4 5; do
    if [ $((i % 2)) -eq 0 ]; then ln "$cache/base/large.jpg" "$cache/photos/photo$i.jpg"
    else ln "$cache/base/large-negative.jpg" "$cache/photos/photo$i.jpg"; fi
  done
  mkdir -p "$cache/large-first"
  ln "$cache/base/large.jpg" "$cache/large-first/a.jpg"
  ln "$cache/base/hd.jpg" "$cache/large-first/b.jpg"
  # 20,000 files in 200 folders (hard links of one small picture).
  for d in $(seq -w 0 199); do
    mkdir -p "$cache/tree/folder$d"
    for f in $(seq -w 0 99); do ln "$cache/base/white.bmp" "$cache/tree/folder$d/picture$f.bmp"; done
  done
  mkdir -p "$cache/vga"
  ln "$cache/base/vga.bmp" "$cache/vga/only.bmp"
  touch "$cache/done"
}
make_fixtures

# One 8000 x 8000 24-bit BMP (192 MB), made apart from the others: it is large.
make_huge_bmp() {
  [ -f "$cache/huge/huge.bmp" ] && return
  mkdir -p "$cache/huge"
  python3 - "$cache/huge/huge.bmp" <<'EOF'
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
work=$(mktemp -d /tmp/vx-bench-show.XXXXXX)
xvfb_pid=""
show_pid=""
cleanup() {
  if [ -n "$show_pid" ]; then kill -KILL "$show_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# -noreset: the server stays as it is between the runs instead of resetting when a client goes.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 150); do grep -q '^[0-9]\+$' "$work/display" && break; sleep 0.1; done
grep -q '^[0-9]\+$' "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$binary" "$work/vellora-dx"
program=$work/vellora-dx
ini=$work/vellora-dx.ini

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

# CPU time of all the threads of the process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {print sum}'; }

# CPU of the running show over $1 seconds, in percent of one core.
cpu_percent() {
  local before after t0 t1
  before=$(cpu_ns "$show_pid")
  t0=$(date +%s%N)
  sleep "$1"
  after=$(cpu_ns "$show_pid")
  t1=$(date +%s%N)
  python3 -c "print(f'{100.0 * ($after - $before) / ($t1 - $t0):.2f}')"
}

start_show() {
  "$program" /s 2>"$work/stderr" &
  show_pid=$!
}

stop_show() {
  kill -TERM "$show_pid" 2>/dev/null || true
  wait "$show_pid" 2>/dev/null || true
  show_pid=""
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "Xvfb $DISPLAY 1920x1080x24; $(nproc) cores; $RUNS runs where a median is given."

# --- peak memory of one 8000 x 8000 BMP -----------------------------------------------------
# The show of the huge picture changes every second, so it is loaded, prefetched and loaded
# again; the idle show holds the 640 x 480 BMP alone. Both in the classic frame (SHARP=0).
huge_bmp_memory() {
  make_huge_bmp
  local idle huge
  write_ini "$cache/vga" "CHANGE_SECOND=1" "EFFECT=0"
  printf '[DISPLAY]\nSHARP=0\n' >>"$ini"
  start_show
  wait_pos 0 20
  sleep 4
  idle=$(awk '/VmHWM/ {print $2}' "/proc/$show_pid/status")
  stop_show
  write_ini "$cache/huge" "CHANGE_SECOND=1" "EFFECT=0"
  printf '[DISPLAY]\nSHARP=0\n' >>"$ini"
  start_show
  wait_pos 0 60
  sleep 4 # a few changes: each a prefetch and a load of the same file
  huge=$(awk '/VmHWM/ {print $2}' "/proc/$show_pid/status")
  stop_show
  echo "Peak memory, one 8000x8000 24-bit BMP: $((huge / 1024)) MB; idle show: $((idle / 1024)) MB;" \
    "difference $(((huge - idle) / 1024)) MB (target at most 270 MB)"
}
if [ "${1:-}" = "--huge-bmp" ]; then
  huge_bmp_memory
  exit 0
fi

# --- CPU while a picture is held ------------------------------------------------------------
write_ini "$cache/large-first" "CHANGE_SECOND=3600" "EFFECT=0"
start_show
wait_pos 0 20
sleep 1.5 # the load and its present are over
echo "CPU while a picture is held:            $(cpu_percent 5) % of one core (target below 0.5 %)"
stop_show

# --- CPU of a wipe and the turn period ------------------------------------------------------
write_ini "$cache/vga" "CHANGE_SECOND=3600" "EFFECT=1" "DRAW_SPEED=2"
VX_FRAME_LOG=1 start_show
wait_pos 0 20
sleep 0.5
echo "CPU while a 640-wide picture is wiped:  $(cpu_percent 5) % of one core"
stop_show
python3 - "$work/stderr" <<'EOF'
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
EOF

# --- peak memory over 60 pictures -----------------------------------------------------------
write_ini "$cache/sixty" "CHANGE_SECOND=0" "EFFECT=0"
start_show
wait_pos 59 120
wait_pos 0 60 # the last picture's load is over once the next position is written
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$show_pid/status")
echo "Peak memory over 60 pictures (ten 6000x4000 JPEGs): $((hwm / 1024)) MB (target below 80 MB)"
stop_show

# --- start to first picture -----------------------------------------------------------------
first_picture() {
  local folder=$1
  shift
  for _ in $(seq $RUNS); do
    # Afresh each time: the show writes the position it reached.
    write_ini "$folder" "CHANGE_SECOND=3600" "EFFECT=0" "$@"
    "$probe" first 10 "$program" /s 2>/dev/null
  done | median
}
echo "Start to first picture, a 6000x4000 JPEG first: $(first_picture "$cache/large-first") ms (target below 250 ms)"
echo "Start to first picture, 20,000 files in 200 folders: $(first_picture "$cache/tree" "PICTURE_LOWER_FOLDER=1" "MAX_SEARCH_FILE_NUM=20000") ms (target below 100 ms)"

huge_bmp_memory

# --- how long a picture stays fully on screen -----------------------------------------------
write_ini "$cache/photos" "CHANGE_SECOND=5" "EFFECT=0" "DRAW_SPEED=2" "PRINT_FILENAME=0"
"$probe" changes 22 "$program" /s 2>/dev/null >"$work/changes" || true
python3 - "$work/changes" <<'EOF'
import statistics, sys
marks = [float(l) for l in open(sys.argv[1]) if l.strip() and l.strip() != "none"]
stays = [b - a for a, b in zip(marks, marks[1:])]
if not stays:
    print("picture on screen: no change seen")
    sys.exit()
print("A 24 MP photo stays fully on screen (CHANGE_SECOND 5, DRAW_SPEED 2): " +
      ", ".join(f"{s / 1000:.3f}" for s in stays) + f" s; mean {statistics.mean(stays) / 1000:.3f} s "
      "(target 5.033 s +/- 0.050)")
EOF
