#!/usr/bin/env bash
# The back end's windows, message queue, files, settings file and lock, checked by
# platform_check.exe under Wine in a folder of its own.
# Arguments: the screen saver (.scr), the build folder, the source folder.
set -euo pipefail
build=$2 source=$3
source "$source/tests/windows/wine.sh"
work=$(mktemp -d)
trap 'wine_stop; rm -rf "$work"' EXIT
mkdir -p "$work/list"
wine_start 640x480x24
wine "$build/tests/windows/platform_check.exe" "Z:$work" | tr -d '\r'
