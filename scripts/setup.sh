#!/usr/bin/env bash
# Installs the missing Debian packages of scripts/packages.txt and builds the program into
# build/. With --asan it also builds the sanitizer build into build-asan/; with --werror both
# treat warnings as errors (without it a build keeps the choice it was configured with, so the
# main command after the test command rebuilds nothing).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_packages.sh scripts/packages.txt

asan=0; werror=()
for arg in "$@"; do
  case "$arg" in
    --asan) asan=1 ;;
    --werror) werror=(-DVX_WERROR=ON) ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" >/dev/null
cmake --build build -j "$jobs"
if [ $asan = 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF \
    "${werror[@]}" >/dev/null
  cmake --build build-asan -j "$jobs"
fi
