#!/usr/bin/env bash
# The download: the screen saver needs no DLL beyond the system's own, and `cpack` makes one
# zip with the .scr, the README in Japanese and English, and the licences.
# Arguments: the .scr, the build folder, the source folder.
set -euo pipefail
scr=$1 build=$2

# Every DLL Windows 10 and 11 carry in System32; anything else would have to travel with it.
system_dlls="advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi
user32 uxtheme windowscodecs winmm"
fault=0
while read -r dll; do
  name=$(echo "${dll%.dll}" | tr '[:upper:]' '[:lower:]')
  if ! grep -qw "$name" <<<"$system_dlls"; then
    echo "vellora-dx.scr needs $dll, which Windows does not carry" >&2
    fault=1
  fi
done < <(x86_64-w64-mingw32-objdump -p "$scr" | sed -n 's/^\s*DLL Name: //p' | sort -u)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G ZIP -B "$work" >/dev/null)
zip=$(ls "$work"/vellora-dx-*-windows-x64.zip)
listing=$(unzip -Z1 "$zip")
for entry in vellora-dx.scr README.txt licenses/vellora-dx.txt; do
  if ! grep -q "/$entry\$" <<<"$listing"; then
    echo "$(basename "$zip") lacks $entry" >&2
    fault=1
  fi
done
unzip -p "$zip" '*/README.txt' | grep -q "インストール" || { echo "README.txt has no Japanese part" >&2; fault=1; }
unzip -p "$zip" '*/README.txt' | grep -q "Install" || { echo "README.txt has no English part" >&2; fault=1; }
exit $fault
