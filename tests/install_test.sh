#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the files a desktop looks for.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
for file in bin/vellora-dx share/xscreensaver/config/vellora-dx.xml; do
  [ -e "$prefix/$file" ] || { echo "missing: $file"; fail=1; }
done
# XScreenSaver's settings program reads the description as XML: it must parse, name the
# program and run it on the root window.
python3 - "$prefix/share/xscreensaver/config/vellora-dx.xml" <<'PY' || fail=1
import sys, xml.dom.minidom
doc = xml.dom.minidom.parse(sys.argv[1])
saver = doc.documentElement
assert saver.tagName == "screensaver" and saver.getAttribute("name") == "vellora-dx", "name"
assert doc.getElementsByTagName("command")[0].getAttribute("arg") == "-root", "command"
PY
[ $fail = 0 ] && echo "installed files: ok"
exit $fail
