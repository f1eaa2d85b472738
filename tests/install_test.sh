#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the files a desktop looks for: exactly
# the listed files, a menu entry the desktop accepts, the icon at each size, a manual page that
# renders without warnings and covers the command line, the settings and the environment, and
# an installed program that runs without a display.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0

# Exactly the listed files, nothing missing and nothing stray.
grep -v -E '^\s*(#|$)' "$here/installed_files.txt" | LC_ALL=C sort >"$work/expected"
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || { echo "installed files differ from the list"; fail=1; }

# XScreenSaver's settings program reads the description as XML: it must parse, name the
# program and run it on the root window.
python3 - "$prefix/share/xscreensaver/config/vellora-dx.xml" <<'PY' || fail=1
import sys, xml.dom.minidom
doc = xml.dom.minidom.parse(sys.argv[1])
saver = doc.documentElement
assert saver.tagName == "screensaver" and saver.getAttribute("name") == "vellora-dx", "name"
assert doc.getElementsByTagName("command")[0].getAttribute("arg") == "-root", "command"
PY

# The menu entry opens the settings with the installed icon, and the desktop accepts it.
desktop=$prefix/share/applications/vellora-dx.desktop
desktop-file-validate "$desktop" || fail=1
for line in 'Exec=vellora-dx /c' 'Icon=vellora-dx' 'Type=Application'; do
  grep -qxF "$line" "$desktop" || { echo "desktop entry lacks: $line"; fail=1; }
done
grep -q '^Name\[ja\]=' "$desktop" || { echo "desktop entry lacks Name[ja]"; fail=1; }

# Each icon is a PNG of the size of its folder.
python3 - "$prefix/share/icons/hicolor" <<'PY' || fail=1
import pathlib, struct, sys
icons = sorted(pathlib.Path(sys.argv[1]).glob("*/apps/vellora-dx.png"))
assert len(icons) == 6, icons
for icon in icons:
    data = icon.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", icon
    width, height = struct.unpack(">II", data[16:24])
    assert icon.parts[-3] == f"{width}x{height}" and width == height, (icon, width, height)
PY

# The manual page renders without a warning and names every command-line form, every key of
# the sample settings file and every environment variable the program reads (read rendered on
# long lines without hyphenation, so that no name is split).
man=$work/vellora-dx.1
gzip -dc "$prefix/share/man/man1/vellora-dx.1.gz" >"$man"
warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1)
[ -z "$warnings" ] || { echo "groff warns: $warnings"; fail=1; }
text=$(groff -man -Tutf8 -rHY=0 -rLL=1000n -P-c -P-b -P-u "$man" 2>/dev/null)
keys=$(sed -n 's/^;\{0,1\}\([A-Z_]*\)=.*/\1/p' "$prefix/share/doc/vellora-dx/vellora-dx.ini.sample")
for word in /c /s /p -root --root -window-id --window-id --help --version \
  XSCREENSAVER_WINDOW XDG_CONFIG_HOME XDG_RUNTIME_DIR TMPDIR SDL_AUDIODRIVER VX_FRAME_LOG VELLORA_DX_TRACE \
  xscreensaver xsecurelock xautolock xss-lock '[SYSTEM]' '[DISPLAY]' '[FONT]' vellora-dx.ini $keys; do
  grep -qF -e "$word" <<<"$text" || { echo "manual page lacks: $word"; fail=1; }
done

# The installed program runs without a display: asked for help it ends with status 0 at once.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XSCREENSAVER_WINDOW \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
  timeout 60 "$prefix/bin/vellora-dx" --help >"$work/help.out" 2>"$work/help.err" || status=$?
[ $status = 0 ] || { echo "vellora-dx --help ended with $status:"; cat "$work/help.err"; fail=1; }
grep -q '^Usage:  vellora-dx' "$work/help.out" || { echo "vellora-dx --help printed no usage"; fail=1; }
[ ! -e "$work/home" ] || { echo "vellora-dx --help made $(find "$work/home")"; fail=1; }

[ $fail = 0 ] && echo "installed files: ok"
exit $fail
