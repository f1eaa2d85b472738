#!/usr/bin/env bash
# Picture loading against its floor: DDLoadPicture of a 6000 x 4000 JPEG into its placement
# against `djpeg -scale` of the same file at the smallest DCT scale whose picture still covers
# that placement (libjpeg-turbo's own reduced decode, the least any decoder has to do). Rounds
# of one djpeg and one run of the load benchmark in turn, medians of each. Before them, the peak
# memory of one such load in a fresh process. (bench/run.sh runs bench_display's other loads and
# the present.)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
program=build/bench/bench_display
[ -x "$program" ] || { echo "build $program first"; exit 1; }
bench/make_fixtures.sh
export VX_BENCH_DIR=$fixtures
large=$fixtures/large.jpg
echo "large.jpg: $(( $(stat -c %s "$large") / 1024 )) KiB"

# One load in a fresh process: its placement ("placed X,Y CXxCY") and peak memory.
loaded=$("$program" --load-once "$large")
echo "$loaded"
read -r cx cy < <(sed -n 's/.* \([0-9]*\)x\([0-9]*\); peak.*/\1 \2/p' <<<"$loaded")
scale=$(covering_scale "$large" "$cx" "$cy")

work=$(mktemp -d /tmp/vx-bench-display.XXXXXX)
trap 'rm -rf "$work"' EXIT
for _ in $(seq "$(by_mode 5 9)"); do
  start=$(date +%s%N)
  djpeg -scale "$scale" -outfile /dev/null "$large"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))" >>"$work/djpeg"
  "$program" --benchmark_filter=BM_LoadLargeJpeg --benchmark_min_time="$(by_mode 0.2 0.5)" \
    --benchmark_format=json >"$work/load.json"
  python3 bench/report.py ms "$work/load.json" BM_LoadLargeJpeg >>"$work/ours"
done
djpeg_ms=$(median <"$work/djpeg" | awk '{printf "%.1f", $1 / 1000}')
ours_ms=$(median <"$work/ours" | awk '{printf "%.1f", $1}')
row load_djpeg "Load of a 6000 × 4000 JPEG into ${cx} × ${cy} vs djpeg -scale $scale" \
  "djpeg -scale $scale" "$djpeg_ms" "$ours_ms" ms
