# Sourced by the Windows build's end-to-end tests (bash): the real vellora-dx.scr under Wine,
# drawing on a private Xvfb server.
#   wine_start SCREEN  starts Xvfb (SCREEN like 1280x720x24) and makes the build's Wine prefix
#                      the first time (wineboot); exports DISPLAY, WINEPREFIX, WINEDEBUG
#   wine_stop          ends the Wine server of the prefix and Xvfb (safe to call twice)
#   screenshot FILE    the whole screen as a PNG
#   copy_show SCR DIR SOURCE   copies the screen saver into DIR with an INI beside it that
#                      shows the bundled samples of the source folder, a change a second, no music
#   wait_for CMD...    runs CMD until it succeeds, for at most $wait_seconds (default 60) seconds
# Tests run one at a time (the prefix's Wine server is shared), set by CTest.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

wine_start() {
  start_xvfb "$1"
  export WINEPREFIX="${VX_WINE_PREFIX:?the build sets VX_WINE_PREFIX}"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # ALSA's null output stands in for a sound card, so MCI's devices play as on a real machine.
  export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$(dirname "${BASH_SOURCE[0]}")/alsa-null.conf"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
}

wine_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  stop_xvfb
}

screenshot() {
  import -window root "$1"
}

wait_for() {
  local deadline=$((SECONDS + ${wait_seconds:-60}))
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then return 1; fi
    sleep 0.2
  done
}

copy_show() {
  cp "$1" "$2/vellora-dx.scr"
  cat >"$2/vellora-dx.ini" <<INI
[SYSTEM]
PICTURE_FOLDER=Z:$3/resources/samples
DISPLAY_FILE_KIND=6
DISPLAY_ORDER=0
SOUND_MEDIA=0
EFFECT=0
CHANGE_SECOND=1
INI
}
