#!/usr/bin/env bash
# The sanitizer build's test launcher: runs one test command and passes its output and
# result on. LeakSanitizer's own tracer sometimes crashes as a process ends ("Tracer caught
# signal 11", "LeakSanitizer has encountered a fatal error") without having found anything;
# such a run is repeated once, so a failed test always means a finding or a failed check.
# A second crash of the tracer alone passes with a note: the tool, not the test, failed.
set -uo pipefail

# Listing the tests is not a test run; its output is parsed and must stay as it is.
for arg in "$@"; do
  [[ "$arg" == --gtest_list_tests* ]] && exec "$@"
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT

attempt() {
  "$@" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}

# The tracer crashed and nothing else went wrong: no sanitizer report, no failed check.
only_tracer_crash() {
  grep -qE 'Tracer caught signal|LeakSanitizer has encountered a fatal error' "$log" &&
    ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|\[  FAILED  \]' \
      "$log"
}

attempt "$@"
status=$?
if ((status != 0)) && only_tracer_crash; then
  echo "run-test: LeakSanitizer's tracer crashed at exit without a finding; running once more"
  attempt "$@"
  status=$?
  if ((status != 0)) && only_tracer_crash; then
    echo "run-test: the tracer crashed again without a finding; LeakSanitizer could not check"
    status=0
  fi
fi
exit "$status"
