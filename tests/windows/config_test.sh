#!/usr/bin/env bash
# The settings dialog of the real screen saver under Wine: "/c" opens it with its five pages
# (a screenshot of each lands in the build folder, windows-dialog.png the first); OK writes the
# INI beside the screen saver, byte for byte what the Linux build writes for the same choices;
# Cancel writes nothing.
#
# The Linux file is committed (expected/defaults_ok.ini): the Linux program copied into an
# empty folder, started with /c, and Enter pressed on its dialog. A file kept in the tree lets
# this test run where only the cross build exists, and a change in what either build writes
# shows up here as a difference to look at.
set -euo pipefail
scr=$1 build=$2 source=$3
here="$source/tests/windows"
source "$here/wine.sh"
work=$(mktemp -d)
trap 'wine_stop; rm -rf "$work"' EXIT
wine_start 1280x720x24
title="Vellora-DX の設定"

dialog_shown() {
  xdotool search --onlyvisible --name "$title" >/dev/null 2>&1
}

# Waits for the program to end; fails when it is still running after the deadline.
ended() {
  ! kill -0 "$1" 2>/dev/null
}

# Starts a copy of the screen saver in folder $1 with /c and waits for its dialog.
open_dialog() {
  mkdir -p "$1"
  cp "$scr" "$1/vellora-dx.scr"
  wine "$1/vellora-dx.scr" /c &
  pid=$!
  wait_for dialog_shown || { echo "the settings dialog did not appear" >&2; return 1; }
}

screen_sum() {
  import -window root rgb:- | md5sum
}

# The screen differs from the one whose sum is $1.
screen_changed() {
  [ "$(screen_sum)" != "$1" ]
}

# Two looks at the screen in a row see the same: the painting is done.
screen_settled() {
  [ "$(screen_sum)" = "$(screen_sum)" ]
}

key() {
  xdotool search --onlyvisible --name "$title" windowfocus --sync key "$@" >/dev/null 2>&1 || true
}

# OK on the dialog's own choices, after a look at each page: the keyboard reaches the tab
# control last (Shift+Tab from the first control), and Right turns the page.
open_dialog "$work/ok"
wait_for screen_settled
screenshot "$build/windows-dialog.png"
key shift+Tab
wait_for screen_settled
for page in 2 3 4 5; do
  before=$(screen_sum)
  key Right
  wait_for screen_changed "$before" || { echo "page $page did not show" >&2; exit 1; }
  wait_for screen_settled
  screenshot "$build/windows-dialog-page$page.png"
done
key Return
wait_for ended "$pid" || { echo "the program did not end after OK" >&2; exit 1; }
cp "$work/ok/vellora-dx.ini" "$build/windows-dialog-ok.ini" || { echo "OK wrote no INI" >&2; exit 1; }
cmp "$work/ok/vellora-dx.ini" "$here/expected/defaults_ok.ini" || {
  echo "the INI written on OK ($build/windows-dialog-ok.ini) differs from the Linux build's" >&2
  exit 1
}

# Cancel writes nothing.
open_dialog "$work/cancel"
key Escape
wait_for ended "$pid" || { echo "the program did not end after Cancel" >&2; exit 1; }
if [ -e "$work/cancel/vellora-dx.ini" ]; then
  echo "Cancel wrote $work/cancel/vellora-dx.ini" >&2
  exit 1
fi
echo "dialog: OK wrote the Linux build's INI, Cancel wrote nothing"
