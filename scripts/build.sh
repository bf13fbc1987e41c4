#!/usr/bin/env bash
# Configures and builds the suite into build/ (or $BUILD_DIR). Extra arguments
# go to the configure step (for example -DRAVO_SANITIZE=ON); $BUILD_JOBS caps
# the parallel compiles (default: every core); $BUILD_TARGET builds only that
# target and what it needs (default: everything, the test programs included).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Both builds of the suite (normal and sanitizer, each of some gigabytes) must fit in the cache
# at once, or CI rebuilds one of them from nothing.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-40G}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$build" ${BUILD_TARGET:+--target "$BUILD_TARGET"} -- -j"${BUILD_JOBS:-$(nproc)}"
