#!/usr/bin/env bash
# Checks the sanitizer build's test launcher with stand-in tests: a crash of LeakSanitizer's
# tracer alone is run once more, every real report or failed check fails at once.
set -uo pipefail
launcher="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tracer='==1==LeakSanitizer has encountered a fatal error.
Tracer caught signal 11: addr=0x0 pc=0x1 sp=0x2'
leak='==1==ERROR: LeakSanitizer: detected memory leaks'
asan='==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1'
ubsan='x.cpp:3:5: runtime error: signed integer overflow'
failed='[  FAILED  ] Suite.Case'
passed='[  PASSED  ] 1 test.'

# A stand-in test whose runs print the given outputs and end with the given codes in turn.
# Usage: check NAME EXPECTED_STATUS EXPECTED_RUNS OUTPUT1 CODE1 [OUTPUT2 CODE2]
check() {
  local name=$1 expected=$2 runs=$3
  shift 3
  local dir="$work/$name"
  mkdir -p "$dir"
  local i=1
  while (($# >= 2)); do
    printf '%s\n' "$1" >"$dir/out$i"
    echo "$2" >"$dir/code$i"
    shift 2
    i=$((i + 1))
  done
  cat >"$dir/test.sh" <<STANDIN
#!/usr/bin/env bash
n=\$((\$(cat "$dir/count" 2>/dev/null || echo 0) + 1))
echo \$n >"$dir/count"
cat "$dir/out\$n"
exit \$(cat "$dir/code\$n")
STANDIN
  "$launcher" bash "$dir/test.sh" >"$dir/log" 2>&1
  local status=$? ran
  ran=$(cat "$dir/count")
  if { ((expected == 0)) && ((status != 0)); } || { ((expected != 0)) && ((status == 0)); } ||
    ((ran != runs)); then
    echo "FAILED $name: status $status (want $expected), runs $ran (want $runs)"
    cat "$dir/log"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

check passes 0 1 "$passed" 0
check tracer-crash-then-pass 0 2 "$passed
$tracer" 1 "$passed" 0
check tracer-crash-then-leak 1 2 "$passed
$tracer" 1 "$leak" 1
check tracer-crash-twice 0 2 "$tracer" 1 "$tracer" 1
check leak-fails-at-once 1 1 "$leak" 1
check asan-report-fails-at-once 1 1 "$asan" 1
check ubsan-report-fails-at-once 1 1 "$ubsan" 1
check failed-check-with-tracer-crash 1 1 "$failed
$tracer" 1
check leak-with-tracer-crash 1 1 "$leak
$tracer" 1
check plain-failure 1 1 "$failed" 1

# The listing of a test program passes through untouched, once.
listing=$("$launcher" bash -c 'printf "Suite.\n  Case\n"' listing --gtest_list_tests)
if [[ "$listing" != $'Suite.\n  Case' ]]; then
  echo "FAILED listing: $listing"
  failures=$((failures + 1))
fi

((failures == 0))
