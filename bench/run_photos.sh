#!/usr/bin/env bash
# Photos of today's kinds, against each library's own tool on the same files (CPU time, user +
# system, unless a row says start to picture):
#   - a 12 MP HEIC decoded into its placement on a 1920 x 1080 screen, beside heif-convert of the
#     file to .y4m (libheif's tool; it decodes at full size, as libheif 1.15 must)
#   - a 12 MP WebP decoded into its placement, beside dwebp -pam of the file at full size
#   - start to first picture on screen with the 12 MP HEIC first, beside heif-convert's wall time
#   - the show of 60 pictures of mixed kinds (ten 12 MP HEIC, ten 6000 x 4000 JPEG, twenty
#     1920 x 1080 PNG, twenty 1920 x 1080 WebP) at 5 s each on a 1920 x 1080 screen: CPU of the
#     whole process over one whole cycle (--quick: its first 20 s), beside the decode floor of
#     its pictures (heif-convert, djpeg -scale, dwebp -scale, pngtopnm at the scale the show
#     uses); and the show's peak RSS
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
source scripts/xvfb.sh
root=$PWD
binary=$root/build/vellora-dx
program_display=$root/build/bench/bench_display
[ -x "$binary" ] && [ -x "$program_display" ] || { echo "build the program and benchmarks first"; exit 1; }
bench/make_fixtures.sh
rounds=$(by_mode 3 7)
make_work_dir photos

# --- decoding into the placement, against the libraries' tools --------------------------------
# The median over the rounds of the command's CPU time.
median_cpu() { for _ in $(seq "$rounds"); do command_cpu_ms "$@"; done | median; }

heic=$fixtures/photo12.heic
webp=$fixtures/photo12.webp
heif_ms=$(median_cpu heif-convert "$heic" "$work/out.y4m")
ours_heic=$(QT_QPA_PLATFORM=offscreen "$program_display" --load-cpu "$heic" "$rounds")
row heic_decode "12 MP HEIC into its placement at 1920 × 1080 vs heif-convert to .y4m (CPU)" \
  heif-convert "$heif_ms" "$ours_heic" ms
dwebp_ms=$(median_cpu dwebp -pam "$webp" -o "$work/out.pam")
ours_webp=$(QT_QPA_PLATFORM=offscreen "$program_display" --load-cpu "$webp" "$rounds")
row webp_decode "12 MP WebP into its placement at 1920 × 1080 vs dwebp -pam at full size (CPU)" \
  "dwebp -pam" "$dwebp_ms" "$ours_webp" ms

# --- the real program under Xvfb ---------------------------------------------------------------
copy_program "$binary"
probe=$root/build/bench/screen_probe
if [ ! -x "$probe" ] || [ bench/screen_probe.c -nt "$probe" ]; then
  cc -O2 -std=c11 -Wall -Wextra -o "$probe" bench/screen_probe.c -lX11
fi
write_ini() {
  local folder=$1
  shift
  { echo "[SYSTEM]"; echo "PICTURE_FOLDER=$folder"; echo "DISPLAY_FILE_KIND=6"; echo "DISPLAY_ORDER=0"
    echo "SOUND_MEDIA=0"; echo "PRINT_FILENAME=1"; printf '%s\n' "$@"; } >"$ini"
}
start_xvfb 1920x1080x24

# Start to first picture: milliseconds until the middle of the screen shows it.
write_ini "$fixtures/heic-first" "CHANGE_SECOND=3600" "EFFECT=0"
first=$(for _ in $(seq "$rounds"); do "$probe" first 10 "$program" /s 2>/dev/null; done | median)
heif_wall=$(for _ in $(seq "$rounds"); do
  start=$(date +%s%N); heif-convert "$heic" "$work/out.y4m" >/dev/null 2>&1; end=$(date +%s%N)
  echo $(((end - start) / 1000000)); done | median)
row first_heic "Start to first picture, 12 MP HEIC first (wall)" "heif-convert (wall)" \
  "$heif_wall" "$first" ms

# The mixed show over one whole cycle (its first 20 s with --quick).
cycle=$(by_mode 20 300)
write_ini "$fixtures/mixed" "CHANGE_SECOND=5" "EFFECT=0"
"$program" /s >/dev/null 2>"$work/stderr" &
pid=$!
sleep "$cycle"
used=$(process_cpu_ms "$pid")
peak=$(awk '/VmHWM/ {printf "%.0f\n", $2 / 1024}' "/proc/$pid/status")
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

# The decode floor: each picture the cycle shows, by its library's tool at the scale the show
# decodes it at (the covering DCT scale for JPEG, the placement's size for WebP, full size for
# HEIC and PNG, whose libraries have no reduced decode).
floor=0
shown=$(find "$fixtures/mixed" -type f | sort | head -n "$((cycle / 5 + 1))")
while IFS= read -r file; do
  case "$file" in
    *.heic) ms=$(command_cpu_ms heif-convert "$file" "$work/out.y4m") ;;
    *.jpg) read -r cx cy < <(placed_pixels "$file")
           ms=$(command_cpu_ms djpeg -scale "$(covering_scale "$file" "$cx" "$cy")" -outfile /dev/null "$file") ;;
    *.webp) read -r cx cy < <(placed_pixels "$file")
            ms=$(command_cpu_ms dwebp -scale "$cx" "$cy" -pam "$file" -o "$work/out.pam") ;;
    *.png) ms=$(command_cpu_ms pngtopnm "$file") ;;
  esac
  floor=$(awk -v a="$floor" -v b="$ms" 'BEGIN {printf "%.1f", a + b}')
done <<<"$shown"
row mixed_cpu "CPU over the mixed show of 60 pictures, one cycle ($cycle s), vs its decode floor" \
  "decode floor" "$floor" "$used" ms
row mixed_rss "Peak RSS over the mixed show of 60 pictures, 1920 × 1080" - - "$peak" MB
