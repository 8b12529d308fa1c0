#!/usr/bin/env bash
# Runs the store's hard tests (kill during save, two copies at once, damaged folders, I/O faults)
# and prints the figures each reached: tried, failed, seconds. TILEFALL_SOAK=N runs N times as
# many rounds (the default, 1, keeps the whole run within a minute or so).
set -uo pipefail
binary=${1:?usage: hard_tests.sh STORE_HARD_TESTS_BINARY}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$binary" --gtest_color=no >"$log" 2>&1
status=$?
grep -E '^\[  (FAILED|PASSED) |Failure|^hard-test |^two copies:|^random I/O' "$log" | grep -v '^hard-test' | head -40
echo "store hard tests (TILEFALL_SOAK=${TILEFALL_SOAK:-1}):"
grep '^hard-test ' "$log" | sed 's/^hard-test | /  /'
if [ "$status" -ne 0 ]; then
    echo "store hard tests FAILED (exit $status); the end of the log:"
    tail -60 "$log"
fi
exit "$status"
