#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of it (the
# repository's .clang-format). Only files under version control count, so build folders
# (build/, build-*/) never do. Prints each drifting place; `clang-format -i FILE` mends it.
#
#   CLANG_FORMAT   the program to use (default: clang-format)
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C++ sources found" >&2
  exit 2
fi
report=$(printf '%s\0' "${files[@]}" | xargs -0 "$formatter" --dry-run --Werror 2>&1) && status=0 || status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$report"
  drifting=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*clang-format.*/\1/p' | sort -u)
  echo "check-format: files that differ from clang-format ($(printf '%s\n' "$drifting" | grep -c .) of ${#files[@]}):" >&2
  printf '  %s\n' $drifting >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
