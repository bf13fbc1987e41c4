#!/usr/bin/env bash
# Builds the suite and starts the main program from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build=${BUILD_DIR:-build}
exec "$build/bin/Ravo" "$@"
