#!/usr/bin/env bash
# The show of the real program under Xvfb, measured from outside, beside feh (full screen, 5 s a
# picture, name order, recursive) on the same fixtures; ours and feh run in turn, medians where
# there are several rounds:
#   - CPU of one core over the show of the 60-picture set (one whole cycle; --quick: its start)
#     at 1920 x 1080 and 3840 x 2160, the whole process (threads that have ended included),
#     beside its decode floor: the CPU time of each picture the cycle shows, decoded by its
#     library's tool at the reduction the show decodes it at (djpeg -scale for JPEG, bmptopnm
#     and giftopnm, which have none); feh's CPU over the same cycle at 1920 x 1080
#   - CPU while a picture is held; while a picture is wiped in or cross-faded at 1920 x 1080 and
#     3840 x 2160 (beside the classic 640 x 480 frame's, measured in the same run)
#   - the idle screen (no picture folder chosen): CPU of the program and of the X server, and
#     the program's write calls (its X requests go out by them)
#   - peak memory (VmHWM) over the 60 pictures, shown one after the other at once, at
#     1920 x 1080 and at 3840 x 2160, beside feh's
#   The show runs in its default display options (sharp and wide) unless a row says otherwise.
#   - start to first picture on screen: a 6000 x 4000 JPEG first; a tree of 20,000 files; with
#     where the program's time goes, from its VX_START_LOG trace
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

# The least any viewer spends on the pictures the cycle shows on a screen of $1 (WIDTHxHEIGHT):
# the CPU time of each, decoded by its library's tool at the reduction the show decodes it at
# (the smallest of djpeg's scales N/8 still covering its placement), in percent of one core over
# the cycle's length.
decode_floor() {
  local total=0 file cx cy ms
  while IFS= read -r file; do
    case "$file" in
      *.jpg) read -r cx cy < <(placed_pixels "$file" "$1")
             ms=$(command_cpu_ms djpeg -scale "$(covering_scale "$file" "$cx" "$cy")" -outfile /dev/null "$file") ;;
      *.bmp) ms=$(command_cpu_ms bmptopnm "$file") ;;
      *.gif) ms=$(command_cpu_ms giftopnm "$file") ;;
    esac
    total=$(awk -v a="$total" -v b="$ms" 'BEGIN {printf "%.1f", a + b}')
  done < <(find "$fixtures/set" -type f | sort | head -n "$((cycle / 5 + 1))")
  awk -v ms="$total" -v s="$cycle" 'BEGIN {printf "%.2f\n", ms / 10 / s}'
}

read -r ours theirs < <(in_turn 1 show_cpu)
label="CPU over the show (one whole cycle, $cycle s)"
[ $quick = 1 ] && label="CPU over the show (its first $cycle s only)"
row show_cpu "$label, 1920 × 1080, whole process" "decode floor" "$(decode_floor 1920x1080)" \
  "$ours" "% of a core"
row show_feh "$label, 1920 × 1080" feh "$theirs" "$ours" "% of a core"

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

# --- CPU of a cross-fade ----------------------------------------------------------------------
# Two 640 x 480 pictures faded into each other every 2 s; the CPU of the whole process is
# sampled every 5 ms on the program's clock, and the turns of each fade after the first picture
# (a run of turns between two holds, from VX_FRAME_LOG) mark the times counted. Prints the
# percent of one core over the fades, or "-" when no fade ran. Further INI lines may follow.
mkdir -p "$work/fade"
cp "$fixtures/vga.bmp" "$work/fade/a.bmp"
convert "$fixtures/vga.bmp" -negate "BMP3:$work/fade/b.bmp"
fade_cpu() {
  write_ini "$work/fade" "CHANGE_SECOND=2" "EFFECT=2" "DRAW_SPEED=2" "$@"
  VX_FRAME_LOG=1 start_show
  python3 - "$pid" "$(by_mode 9 15)" >"$work/samples" <<'PY'
import sys, time
pid, seconds = int(sys.argv[1]), float(sys.argv[2])
clock, end = (~pid << 3) | 2, time.monotonic() + seconds
while time.monotonic() < end:
    try:
        print(time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1_000_000 % 2**32,
              time.clock_gettime_ns(clock))
    except OSError:
        break
    time.sleep(0.005)
PY
  stop
  python3 - "$work/stderr" "$work/samples" <<'PY'
import bisect, sys
ticks = [int(l.split()[1]) for l in open(sys.argv[1]) if l.startswith("VX_FRAME ")]
samples = [tuple(map(int, l.split())) for l in open(sys.argv[2])]
times = [t for t, _ in samples]
def cpu_at(t):  # the CPU clock at tick t, between the samples around it
    i = min(max(bisect.bisect_left(times, t), 1), len(times) - 1)
    (t0, c0), (t1, c1) = samples[i - 1], samples[i]
    return c0 + (c1 - c0) * (t - t0) / max(1, t1 - t0)
runs, run = [], ticks[:1]
for a, b in zip(ticks, ticks[1:]):
    if b - a > 500:
        runs.append(run)
        run = []
    run.append(b)
runs.append(run)
# The first run also starts the show; a run cut by the end of the sampling is left out.
fades = [r for r in runs[1:] if len(r) >= 32 and r[-1] < times[-1] - 500] if times else []
used = sum(cpu_at(r[-1]) - cpu_at(r[0]) for r in fades)
span = sum(r[-1] - r[0] for r in fades)
print(f"{100 * used / 1e6 / span:.2f}" if span > 0 else "-")
print(f"fades measured: {len(fades)}, turns each: {[len(r) for r in fades]}", file=sys.stderr)
PY
}
classic_fade=$(fade_cpu "[DISPLAY]" "SHARP=0")
row fade_1080 "CPU during a cross-fade of 640 × 480 pictures, 1920 × 1080" "classic frame" \
  "$classic_fade" "$(fade_cpu)" "% of a core"

# --- the idle screen: no picture folder chosen -----------------------------------------------
# After its first dark seconds, while the title fades in and out: the program's CPU and the X
# server's, and the program's write calls (/proc/PID/io syscw; all of them are X requests).
idle_cpu() {
  write_ini ""
  start_show
  sleep 4
  local seconds program0 server0 writes0 t0 program1 server1 writes1 t1
  seconds=$(by_mode 3 5)
  program0=$(cpu_ns "$pid"); server0=$(cpu_ns "$xvfb_pid")
  writes0=$(awk '/^syscw/ {print $2}' "/proc/$pid/io"); t0=$(date +%s%N)
  sleep "$seconds"
  program1=$(cpu_ns "$pid"); server1=$(cpu_ns "$xvfb_pid")
  writes1=$(awk '/^syscw/ {print $2}' "/proc/$pid/io"); t1=$(date +%s%N)
  stop
  awk -v p="$((program1 - program0))" -v x="$((server1 - server0))" -v w="$((writes1 - writes0))" \
    -v t="$((t1 - t0))" 'BEGIN {printf "%.2f %.2f %.2f %.1f\n", 100 * (p + x) / t, 100 * p / t,
      100 * x / t, w * 1e9 / t}'
}
read -r idle_all idle_program idle_server idle_writes < <(idle_cpu)
row idle_cpu "CPU of the idle screen (no folder), 1920 × 1080, program + X server" - - \
  "$idle_all" "% of a core"
row idle_program "CPU of the idle screen, the program alone" - - "$idle_program" "% of a core"
row idle_server "CPU of the idle screen, the X server alone" - - "$idle_server" "% of a core"
row idle_writes "Write calls of the idle screen (its X requests)" - - "$idle_writes" "a second"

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
# further INI lines for ours. Ours leaves its start-up trace and the probe's marks in
# $work/start.log, one run after the other.
first_picture() {
  local who=$1 folder=$2
  shift 2
  if [ "$who" = ours ]; then
    # Afresh each time: the show writes the position it reached.
    write_ini "$folder" "CHANGE_SECOND=3600" "EFFECT=0" "$@"
    VX_START_LOG=1 "$probe" first 10 "$program" /s 2>>"$work/start.log"
  else
    "$probe" first 10 "${feh[@]}" "$folder" 2>/dev/null
  fi
}
first_large() { first_picture "$1" "$fixtures/large-first"; }
first_tree() { first_picture "$1" "$fixtures/tree" "PICTURE_LOWER_FOLDER=1" "MAX_SEARCH_FILE_NUM=20000"; }

# Rows KEY_PHASE of where the time of the runs in $work/start.log went: the median of each phase
# over the runs, from the probe's start of the program to the screen showing the picture.
start_phases() {
  python3 - "$1" "$2" "$work/start.log" >>"$VX_BENCH_ROWS" <<'PY'
import statistics, sys
key, case, log = sys.argv[1:]
PHASES = [("load", "start", "main"), ("connection", "main", "connection"),
          ("settings", "connection", "settings"), ("window", "settings", "window"),
          ("display", "window", "display"), ("list", "display", "list"),
          ("decode", "list", "decode"), ("present", "decode", "present"),
          ("screen", "present", "seen")]
runs, marks = [], {}
for line in open(log):
    words = line.split()
    if len(words) != 3 or words[0] not in ("VX_PROBE", "VX_START"):
        continue
    if words[1] == "start":
        marks = {}
        runs.append(marks)
    marks.setdefault(words[1], int(words[2]))
for phase, since, until in PHASES:
    spans = [(r[until] - r[since]) % 2**32 for r in runs if since in r and until in r]
    if spans:
        ms = statistics.median(spans)
        print(f"{key}_{phase}\t-\t-\t-\t{ms:g}\tms")
        print(f"{case}: {phase} {ms:g} ms", file=sys.stderr)
PY
}

: >"$work/start.log"
read -r ours theirs < <(in_turn "$runs" first_large | medians)
row first_24mp "Start to first picture, 6000 × 4000 JPEG first" feh "$theirs" "$ours" ms
start_phases first_24mp "6000 × 4000 JPEG first"
: >"$work/start.log"
read -r ours theirs < <(in_turn "$runs" first_tree | medians)
row first_tree "Start to first picture, 20,000 files in 200 folders" feh "$theirs" "$ours" ms
start_phases first_tree "20,000 files"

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

# --- at 3840 x 2160: a wipe, a cross-fade, the show's CPU and peak memory --------------------
start_xvfb 3840x2160
classic_wipe=$(wipe_cpu "[DISPLAY]" "SHARP=0")
row wipe_2160 "CPU during a wipe of a 640 × 480 picture, 3840 × 2160" "classic frame" \
  "$classic_wipe" "$(wipe_cpu)" "% of a core"
classic_fade=$(fade_cpu "[DISPLAY]" "SHARP=0")
row fade_2160 "CPU during a cross-fade of 640 × 480 pictures, 3840 × 2160" "classic frame" \
  "$classic_fade" "$(fade_cpu)" "% of a core"
ours=$(show_cpu ours)
row show_cpu_2160 "$label, 3840 × 2160, whole process" "decode floor" "$(decode_floor 3840x2160)" \
  "$ours" "% of a core"
read -r ours theirs < <(in_turn "$(by_mode 1 3)" peak_rss | medians)
row peak_rss_2160 "Peak RSS over the 60 pictures, 3840 × 2160" feh "$theirs" "$ours" MB
