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
