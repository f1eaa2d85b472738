#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks its name, that it holds exactly
# the installed files under /usr, that it depends on the libraries' packages and on what the
# program finds by name at run time, and that lintian finds no error and no warning in it.
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
fail=0

deb=$work/vellora-dx_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $deb:"; ls "$work"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = vellora-dx ] || { echo "package name"; fail=1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "package version"; fail=1; }

# The files of an install under /usr, owned by root.
grep -v -E '^\s*(#|$)' "$here/installed_files.txt" | sed 's|^|usr/|' | LC_ALL=C sort >"$work/expected"
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | LC_ALL=C sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" || { echo "packaged files differ from the list"; fail=1; }
others=$(awk '$2 != "root/root"' "$work/contents")
[ -z "$others" ] || { echo "not owned by root:"; echo "$others"; fail=1; }

# Depends: the libraries (from dpkg-shlibdeps) and the packages no library names.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 \
  libcdio19 libcdio-paranoia2 libx11-6 \
  fonts-ipafont-gothic fonts-ipafont-mincho freepats qt6-translations-l10n xdg-utils; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || { echo "Depends lacks $package"; fail=1; }
done

# Debian's own checks: no error and no warning (its note on running as root is no tag). A tag we
# keep on purpose would be overridden by name, with its reason, in the package itself.
lintian --fail-on error,warning "$deb" \
  >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; echo "lintian failed"; fail=1; }
grep -E '^(E|W): ' "$work/lintian.log" && { echo "lintian reports the above"; fail=1; }

[ $fail = 0 ] && echo "package: ok"
exit $fail
