#!/usr/bin/env bash
# The test command: installs dependencies, builds from scratch when needed and
# runs every test against the embedded Firebird engine, windows offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
