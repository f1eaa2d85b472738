#!/usr/bin/env bash
# The Windows build (build-win/vellora-dx.scr, scripts/test_windows.sh makes it) under Wine on
# Xvfb, beside the Linux build in the same run, for report only (Wine's costs are not Windows'):
#   - CPU over the show of the 60-picture set at 1920 x 1080 (one whole cycle; --quick: its
#     start): the .scr's process and the Wine server together, in percent of one core
#   - start to first picture on screen with a 6000 x 4000 JPEG first (a warm Wine prefix)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
root=$PWD
scr=$root/build-win/vellora-dx.scr
binary=$root/build/vellora-dx
probe=$root/build/bench/screen_probe
if [ ! -f "$scr" ] || ! command -v wine >/dev/null; then
  echo "build-win/vellora-dx.scr or Wine is missing (scripts/test_windows.sh): rows not measured"
  exit 0
fi
bench/make_fixtures.sh
[ -x "$probe" ] || cc -O2 -std=c11 -Wall -Wextra -o "$probe" bench/screen_probe.c -lX11
make_work_dir wine
export WINEPREFIX=$root/build-win/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
stop_xvfb() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=""
}
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 150); do grep -qs '^[0-9]\+$' "$work/display" && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
copy_program "$binary"
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
wineserver -p # the server stays up between the runs, as on a running Windows

# Both builds read the same settings, each from the INI beside it: Linux's at $ini, the .scr's in
# a folder of its own with the picture folder on Wine's drive Z:.
mkdir -p "$work/win"
cp "$scr" "$work/win/vellora-dx.scr"
write_ini() {
  local folder=$1
  shift
  { echo "[SYSTEM]"; echo "PICTURE_FOLDER=$folder"; echo "DISPLAY_FILE_KIND=6"; echo "DISPLAY_ORDER=0"
    echo "SOUND_MEDIA=0"; echo "PRINT_FILENAME=1"; printf '%s\n' "$@"; } >"$ini"
  # Wine's drive Z: is the Linux root.
  sed "s|^PICTURE_FOLDER=|PICTURE_FOLDER=Z:|" "$ini" >"$work/win/vellora-dx.ini"
}

# The .scr's own process (Wine's preloader running it) once it is up.
scr_pid() { pgrep -x vellora-dx.scr | head -n1; }
# This prefix's Wine server (others may run): its folder is named after the prefix's inode.
server_pid() {
  local inode p
  inode=$(printf '%x' "$(stat -c %i "$WINEPREFIX")")
  for p in $(pgrep -x wineserver64; pgrep -x wineserver); do
    readlink "/proc/$p/cwd" | grep -q -- "-$inode\$" && { echo "$p"; return; }
  done
}

cpu_of_pids() { local total=0 p; for p in "$@"; do total=$((total + $(cpu_ns "$p"))); done; echo $total; }

# CPU in percent of one core over $1 seconds of the processes $2...
cpu_over() {
  local seconds=$1 before after t0 t1
  shift
  before=$(cpu_of_pids "$@"); t0=$(date +%s%N)
  sleep "$seconds"
  after=$(cpu_of_pids "$@"); t1=$(date +%s%N)
  awk -v c="$after" -v c0="$before" -v t="$t1" -v t0="$t0" 'BEGIN {printf "%.2f\n", 100 * (c - c0) / (t - t0)}'
}

cycle=$(by_mode 20 305)
write_ini "$fixtures/set" "PICTURE_LOWER_FOLDER=1" "CHANGE_SECOND=5" "EFFECT=0"
"$program" /s >/dev/null 2>&1 &
pid=$!
linux=$(cpu_over "$cycle" "$pid")
stop_show() { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }
stop_show
wine "$work/win/vellora-dx.scr" /s >/dev/null 2>&1 &
pid=$!
deadline=$((SECONDS + 60))
until [ -n "$(scr_pid)" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
windows=$(cpu_over "$cycle" "$(scr_pid)" "$(server_pid)")
kill -TERM "$(scr_pid)" 2>/dev/null || true
stop_show
wineserver -k >/dev/null 2>&1 || true
label="Windows build under Wine: CPU over the show (one whole cycle, $cycle s)"
[ $quick = 1 ] && label="Windows build under Wine: CPU over the show (its first $cycle s only)"
row wine_show_cpu "$label, 1920 × 1080, the .scr and the Wine server" "Linux build" "$linux" "$windows" %

runs=$(by_mode 3 5)
first() {
  write_ini "$fixtures/large-first" "CHANGE_SECOND=3600" "EFFECT=0"
  if [ "$1" = ours ]; then
    "$probe" first 30 "$(command -v wine)" "$work/win/vellora-dx.scr" /s 2>/dev/null
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p
  else
    "$probe" first 10 "$program" /s 2>/dev/null
  fi
}
read -r ours theirs < <(in_turn "$runs" first | medians)
row wine_first "Windows build under Wine: start to first picture, 6000 × 4000 JPEG first" \
  "Linux build" "$theirs" "$ours" ms
