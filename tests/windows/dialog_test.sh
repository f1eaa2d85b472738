#!/usr/bin/env bash
# The dialog manager's check (dialog_check.exe, the real templates linked in) under Wine, which
# needs an X server to make windows.
set -euo pipefail
scr=$1 build=$2 source=$3
source "$source/tests/windows/wine.sh"
trap wine_stop EXIT
wine_start 1280x720x24
wine "$build/tests/windows/dialog_check.exe"
