#!/usr/bin/env bash
# Installs what the benchmarks need (bench/packages.txt: the peers and the tools that measure)
# and builds the program and the benchmark programs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh bench/packages.txt
scripts/setup.sh
