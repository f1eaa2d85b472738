# Runs win_display_check (the Windows back end's display and GDI checks) under Wine on a private
# Xvfb server: display_check.sh EXE [BMP]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
trap wine_stop EXIT
wine_start 1280x720x24
wine "$1" ${2:+"$(winepath -w "$2")"}
