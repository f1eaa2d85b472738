# Sourced by the bench/run_*.sh scripts: the shared fixtures, --quick, medians and the report's
# rows. The caller has set -euo pipefail and is in the repository's top folder.

fixtures=$PWD/build/bench-fixtures
quick=0
[ "${1:-}" = "--quick" ] && quick=1

# $1 when quick, else $2.
by_mode() { if [ $quick = 1 ]; then echo "$1"; else echo "$2"; fi; }

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# One row of the report: KEY LABEL REFERENCE-NAME REFERENCE-VALUE OURS UNIT (a value of "-" when
# there is none). bench/report.py orders the rows by KEY and adds the ratio and the target.
row() {
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"${VX_BENCH_ROWS:-build/bench/rows.tsv}"
  if [ "$4" = - ]; then echo "$2: ours $5 $6"; else echo "$2: ours $5 $6, $3 $4 $6"; fi
}

# The screen pixels (WIDTH HEIGHT) a picture file takes in the show's sharp, wide frame on a
# screen of $2 (WIDTHxHEIGHT, 1920x1080 unless given), as the show's own placement makes them
# (bench_display --load-once).
placed_pixels() {
  QT_QPA_PLATFORM=offscreen VX_BENCH_SCREEN=${2:-1920x1080} build/bench/bench_display --load-once "$1" 2>/dev/null |
    sed -n 's/.* \([0-9]*\)x\([0-9]*\); peak.*/\1 \2/p'
}

# The smallest DCT scale N/8 of djpeg (1/8 to 8/8) whose picture of the JPEG $1 still covers
# $2 x $3 pixels: the reduction the show decodes it at (libjpeg rounds the scaled size up).
covering_scale() {
  local width height n
  read -r width height < <(identify -format '%w %h\n' "$1")
  for n in 1 2 3 4 5 6 7 8; do
    if [ $(((width * n + 7) / 8)) -ge "$2" ] && [ $(((height * n + 7) / 8)) -ge "$3" ]; then
      break
    fi
  done
  echo "$n/8"
}

# CPU time of process $1 so far, in nanoseconds: all its threads, those that have already ended
# included (the process's CPU clock, as clock_getcpuclockid gives it for another process).
cpu_ns() { python3 -c 'import sys, time; print(time.clock_gettime_ns((~int(sys.argv[1]) << 3) | 2))' "$1"; }

# CPU time of process $1 so far, in milliseconds (cpu_ns).
process_cpu_ms() { awk -v ns="$(cpu_ns "$1")" 'BEGIN {printf "%.1f\n", ns / 1e6}'; }

# CPU time (user + system) of a command's whole run, in milliseconds, to the microsecond the
# kernel reports it (GNU time rounds to 10 ms).
command_cpu_ms() {
  python3 - "$@" <<'PY'
import os, subprocess, sys
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, _, usage = os.wait4(child.pid, 0)
print(f"{(usage.ru_utime + usage.ru_stime) * 1000:.1f}")
PY
}

# The run's work folder $work (NAME tells it apart), removed at exit together with the show
# ($pid) and the X server still running.
make_work_dir() {
  work=$(mktemp -d "/tmp/vx-bench-$1.XXXXXX")
  pid=""
  trap remove_work_dir EXIT
}
remove_work_dir() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}

# The copy of the program BINARY that the run starts ($program, its settings file $ini beside
# it), and the environment it runs in: the X server's platform, the dummy audio driver and a
# runtime folder of its own.
copy_program() {
  export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  cp "$1" "$work/vellora-dx"
  program=$work/vellora-dx
  ini=$work/vellora-dx.ini
}

# Prints $1 figures of the function $2 (ARGS), ours then the reference's in turn, as "ours theirs" lines.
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
