#!/usr/bin/env bash
# Installs what is needed, builds, and runs the screen saver's main job: the full-screen show of
# the bundled samples (resources/samples/, with their music).
#
#   scripts/run.sh            the show on the samples
#   scripts/run.sh ARGS...    build/vellora-dx ARGS... (e.g. /c for the settings dialog)
#
# The settings file build/vellora-dx.ini is made to point at the samples when it does not exist;
# an existing one only gains the sample keys it lacks, and every key it has stays as it is.
# With a reachable display the show runs full screen until a key is pressed. Without one it
# runs in a private Xvfb for DEMO_SECONDS, saves a screenshot every SHOT_SECONDS under
# build/demo/ and prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh

if [ $# -gt 0 ]; then
  exec build/vellora-dx "$@"
fi

readonly DEMO_SECONDS=20
readonly SHOT_SECONDS=2
readonly XVFB_SCREEN=1024x768x24
readonly ini=build/vellora-dx.ini

sample_keys() {
  cat <<EOF
PICTURE_FOLDER=$root/resources/samples
PICTURE_LOWER_FOLDER=1
DISPLAY_FILE_KIND=6
CHANGE_SECOND=2
EFFECT=1
SOUND_MEDIA=7
SOUND_FOLDER=$root/resources/samples/music
PRINT_FILENAME=1
DISPLAY_ORDER=0
EOF
}

# Prints the [SYSTEM] keys of the sample set that the INI file on stdin does not have (section
# and key names compared without regard to ASCII case, as the program reads them).
missing_sample_keys() {
  awk -v keys="$(sample_keys)" '
    function trim(s) { gsub(/^[ \t]+|[ \t\r]+$/, "", s); return s }
    /^[ \t]*\[/ { name = trim($0); sub(/^\[/, "", name); sub(/\].*$/, "", name)
                  insys = (toupper(trim(name)) == "SYSTEM"); next }
    insys && /=/ && !/^[ \t]*[;#]/ { k = $0; sub(/=.*$/, "", k); have[toupper(trim(k))] = 1 }
    END { n = split(keys, lines, "\n")
          for (i = 1; i <= n; i++) { k = lines[i]; sub(/=.*$/, "", k); if (!(k in have)) print lines[i] } }'
}

# Makes the INI point at the samples, or adds the missing sample keys to an existing one (in a
# new [SYSTEM] section at its end, which the program reads like the first). A read-only file
# (no write bit: the program leaves it alone too, even as root), or one in Shift-JIS carried
# over from Windows, is left as it is.
prepare_ini() {
  if [ ! -e "$ini" ]; then
    { echo "[SYSTEM]"; sample_keys; } >"$ini"
    echo "Wrote $ini for the samples."
    return
  fi
  local missing
  missing=$(missing_sample_keys <"$ini")
  if [ -z "$missing" ]; then
    echo "Using $ini as it is."
    return
  fi
  if [ -z "$(find "$ini" -perm /222)" ] || ! iconv -f UTF-8 -t UTF-8 "$ini" >/dev/null 2>&1; then
    echo "Using $ini as it is (read-only or not UTF-8); it lacks: $(echo "$missing" | tr '\n' ' ')"
    return
  fi
  local tmp
  tmp=$(mktemp "$ini.XXXXXX")
  { cat "$ini"; [ -n "$(tail -c1 "$ini")" ] && echo; echo "[SYSTEM]"; echo "$missing"; } >"$tmp"
  chmod --reference="$ini" "$tmp"
  mv -f "$tmp" "$ini"
  echo "Added to $ini: $(echo "$missing" | tr '\n' ' ')"
}

# The program ends with status 1 when input ends the show, 0 when it has nothing to do.
normal_end() { [ "$1" -eq 0 ] || [ "$1" -eq 1 ]; }

show_on_display() {
  echo "Showing the samples on $DISPLAY; press a key to end."
  local rc=0
  build/vellora-dx /s || rc=$?
  normal_end "$rc" || exit "$rc"
}

source scripts/xvfb.sh
show_pid=""
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
  if [ -n "$show_pid" ]; then kill -KILL "$show_pid" 2>/dev/null || true; fi
  stop_xvfb
}

# True once the show has ended, polling for up to $1 seconds.
show_gone_within() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$show_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Ends the show as a user would (a key press), else by a signal, and says which it took.
stop_show() {
  xdotool key a >/dev/null 2>&1 || true
  if show_gone_within 3; then
    echo "The show ended on a key press, as it should."
    return
  fi
  kill -TERM "$show_pid" 2>/dev/null || true
  show_gone_within 3 || kill -KILL "$show_pid" 2>/dev/null || true
  echo "The show did not end on a key press; stopped it with a signal."
}

show_in_xvfb() {
  trap cleanup EXIT
  start_xvfb "$XVFB_SCREEN" || { echo "No demo." >&2; exit 1; }
  echo "No display: showing the samples in Xvfb $DISPLAY ($XVFB_SCREEN) for $DEMO_SECONDS s."
  mkdir -p build/demo
  rm -f build/demo/shot-*.png build/demo/show.log
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy build/vellora-dx /s >build/demo/show.log 2>&1 &
  show_pid=$!
  local shots=() n shot
  for ((n = 1; n * SHOT_SECONDS <= DEMO_SECONDS; n++)); do
    sleep "$SHOT_SECONDS"
    printf -v shot 'build/demo/shot-%02d.png' "$n"
    if import -window root "$shot" 2>/dev/null; then
      shots+=("$root/$shot")
    else
      echo "Screenshot $n failed." >&2
    fi
  done
  local rc=0
  if kill -0 "$show_pid" 2>/dev/null; then
    echo "The show ran for the whole demo."
    stop_show
    wait "$show_pid" 2>/dev/null || true
  else
    wait "$show_pid" || rc=$?
    echo "The show ended by itself (status $rc) before the demo was over; see build/demo/show.log."
  fi
  show_pid=""
  echo "Screenshots, one every $SHOT_SECONDS s:"
  printf '  %s\n' "${shots[@]}"
}

prepare_ini
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  show_on_display
else
  show_in_xvfb
fi
exit 0
