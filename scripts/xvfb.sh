# Sourced by the scripts that run the show in a private X server (bash).
#   start_xvfb SCREEN   starts Xvfb (SCREEN like 1024x768x24) on a free display number (it
#                       picks one itself and writes it to fd 3); sets xvfb_pid and exports
#                       DISPLAY once the server accepts connections; fails after 15 s
#   stop_xvfb           ends it again (safe without one)
xvfb_pid=""
xvfb_display_file=""

start_xvfb() {
  xvfb_display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$xvfb_display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  local deadline=$((SECONDS + 15))
  while ! grep -q '^[0-9]\+$' "$xvfb_display_file"; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "Xvfb did not start." >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$xvfb_display_file")"
  export DISPLAY
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_display_file" ]; then rm -f "$xvfb_display_file"; fi
  xvfb_pid=""
  xvfb_display_file=""
}
