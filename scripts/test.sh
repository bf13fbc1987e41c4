#!/usr/bin/env bash
# The test command: installs dependencies, builds from scratch when needed and
# runs every test against the embedded Firebird engine, windows offscreen.
#
#   --sanitize   build with AddressSanitizer + UndefinedBehaviorSanitizer into
#                build-asan/ (a separate, slower build; CI runs a selection of it)
#                and run the tests there; any finding fails the test. A test whose only
#                trouble was a crash of LeakSanitizer's own tracer at exit is run
#                once more (scripts/sanitizer/run-test.sh).
#
# Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
args=()
for arg in "$@"; do
  if [[ "$arg" == --sanitize ]]; then sanitize=1; else args+=("$arg"); fi
done
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
if ((sanitize)); then
  build=${BUILD_DIR:-build-asan}
  BUILD_DIR="$build" nice bash scripts/build.sh -DRAVO_SANITIZE=ON
  source scripts/sanitizer-env.sh
else
  build=${BUILD_DIR:-build}
  BUILD_DIR="$build" bash scripts/build.sh
fi
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ${args[@]+"${args[@]}"}
