#!/usr/bin/env bash
# Installs what is needed, builds, and runs the screen saver's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/vellora-dx "$@"
