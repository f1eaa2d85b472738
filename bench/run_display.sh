#!/usr/bin/env bash
# Picture loading against its floor: DDLoadPicture of a 6000 x 4000 JPEG into a 640 x 480 slot
# compared with `djpeg -scale 1/8` of the same file (libjpeg-turbo's own reduced decode, the
# least any decoder has to do), as a ratio of medians; the peak memory of one such load in a
# fresh process; then the other loads and the present.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
program=build/bench/bench_display
[ -x "$program" ] || { echo "build $program first"; exit 1; }
dir=$(mktemp -d /tmp/vx-bench-display.XXXXXX)
trap 'rm -rf "$dir"' EXIT
export VX_BENCH_DIR=$dir
"$program" --make-fixtures "$dir"
echo "large.jpg: $(( $(stat -c %s "$dir/large.jpg") / 1024 )) KiB"

runs=15
djpeg_ms=()
for _ in $(seq $runs); do
  start=$(date +%s%N)
  djpeg -scale 1/8 -outfile /dev/null "$dir/large.jpg"
  end=$(date +%s%N)
  djpeg_ms+=("$(( (end - start) / 1000 ))")
done
djpeg_median=$(printf '%s\n' "${djpeg_ms[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")

"$program" --load-once "$dir/large.jpg"

"$program" --benchmark_filter='BM_LoadLargeJpeg' --benchmark_repetitions=9 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$dir/large.json"
load_median=$(python3 -c '
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        print(int(b["real_time"] * scale))
' "$dir/large.json")
python3 -c '
import sys
load, floor = int(sys.argv[1]), int(sys.argv[2])
print(f"DDLoadPicture 6000x4000 JPEG -> 640x480: median {load/1000:.1f} ms")
print(f"djpeg -scale 1/8 (floor):               median {floor/1000:.1f} ms")
print(f"ratio {load/floor:.2f} (target at most 1.5)")
' "$load_median" "$djpeg_median"

"$program" --benchmark_filter='BM_Load(Jpeg1920|Bmp|Gif)|BM_Present' --benchmark_min_time=0.2 \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 | grep -E 'median|Benchmark|----'
