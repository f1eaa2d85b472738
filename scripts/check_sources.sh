#!/usr/bin/env bash
# Checks the sources before anything is built: the platform boundary and the one-way folder
# order (scripts/check_includes.py), and that every source under src/, tests/, bench/ and
# fixtures/ is formatted as .clang-format says (`cmake --build build --target format` mends it).
set -euo pipefail
cd "$(dirname "$0")/.."
python3 scripts/check_includes.py
mapfile -t files < <(find src tests bench fixtures -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Sources differ from .clang-format: run 'cmake --build build --target format'." >&2
  exit 1
fi
echo "sources: boundary, folder order and format hold (${#files[@]} files)"
