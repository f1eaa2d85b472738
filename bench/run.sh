#!/usr/bin/env bash
# Runs every benchmark, each bench_* program of the build and each bench/run_*.sh script (those
# measure the real binary under Xvfb and the outside tools), and ends with one table of the
# figures beside their references (peers and floors measured in the same run) and targets, also
# written to build/bench/report.md.
#   bench/run.sh           the full run (under 15 minutes; one whole cycle of the show and feh)
#   bench/run.sh --quick   fewer repetitions and shorter windows (under 3 minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
bench/setup.sh
bench/make_fixtures.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export VX_BENCH_DIR=$fixtures VX_BENCH_ROWS=$PWD/build/bench/rows.tsv
results=build/bench/results
rm -rf "$results"
mkdir -p "$results"
: >"$VX_BENCH_ROWS"
started=$SECONDS

# A benchmark that fails leaves its rows "not measured"; the others still run.
for program in build/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name =="
  "$program" --benchmark_min_time="$(by_mode 0.05 0.2)" --benchmark_out="$results/$name.json" \
    --benchmark_out_format=json || echo "$name failed"
done
from_json() { python3 bench/report.py json "$VX_BENCH_ROWS" "$@"; }
from_json scan_find "Scan of 100,000 entries (all kinds) vs find" "$results/bench_catalogue.json" \
  BM_InitVellora/kind:6 find BM_Find
from_json position_write "Position write vs plain overwrite" "$results/bench_settings.json" \
  BM_WriteReadFilePos "plain overwrite" BM_PlainOverwrite
from_json music_wav "Music start to first sample, WAV" "$results/bench_music.json" InitToFirstSound/WAV
from_json music_midi "Music start to first sample, MIDI" "$results/bench_music.json" InitToFirstSound/MIDI
from_json music_mp3 "Music start to first sample, MP3" "$results/bench_music.json" InitToFirstSound/MP3
from_json music_ogg "Music start to first sample, OGG Vorbis" "$results/bench_music.json" InitToFirstSound/OGG
from_json music_flac "Music start to first sample, FLAC" "$results/bench_music.json" InitToFirstSound/FLAC
from_json music_opus "Music start to first sample, Opus" "$results/bench_music.json" InitToFirstSound/Opus
from_json music_cd "Music start to first sample, CD image" "$results/bench_music.json" "InitToFirstSound/CD image"

for script in bench/run_*.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script") =="
  bash "$script" "$@" || echo "$(basename "$script") failed"
done

mode=$(by_mode "quick run" "full run")
{
  echo "Benchmarks of $(date -u '+%Y-%m-%d %H:%M') UTC, $mode in $((SECONDS - started)) s, $(nproc) cores:"
  echo
  python3 bench/report.py table "$VX_BENCH_ROWS"
} | tee build/bench/report.md
