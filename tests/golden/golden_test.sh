#!/usr/bin/env bash
# Golden traces: each scenario NAME.txt here must print exactly NAME.trace.
# Usage: golden_test.sh TILEFALL DIR [NAME | --update]
#   NAME       check that one scenario (CTest runs one test per scenario)
#   (nothing)  check every scenario
#   --update   rewrite every NAME.trace from the current build. Only for a change
#              of the trace format itself; read the diff before committing it.
set -euo pipefail
game=$(readlink -f "$1") dir=$2 which=${3:-}
cd "$dir"
work=$(mktemp -d)
scenarios() { for f in *.txt; do [ "$f" = CMakeLists.txt ] || echo "${f%.txt}"; done; }
trap 'rm -rf "$work"' EXIT

run() {  # NAME -> its trace in $work/NAME.trace
  if ! "$game" --headless --scenario "$1.txt" > "$work/$1.trace" 2> "$work/$1.err"; then
    echo "FAIL: scenario $1 did not run:" >&2
    cat "$work/$1.err" >&2
    exit 1
  fi
}

if [ "$which" = "--update" ]; then
  for name in $(scenarios); do
    run "$name"
    cp "$work/$name.trace" "$name.trace"
    echo "wrote $dir/$name.trace"
  done
  exit 0
fi

names=()
if [ -n "$which" ]; then names=("$which"); else mapfile -t names < <(scenarios); fi
failed=0
for name in "${names[@]}"; do
  [ -f "$name.trace" ] || { echo "FAIL: no golden trace $name.trace (run with --update)" >&2; failed=1; continue; }
  run "$name"
  if ! cmp -s "$name.trace" "$work/$name.trace"; then
    echo "FAIL: $name: the trace differs from the golden one (first differences below)" >&2
    diff "$name.trace" "$work/$name.trace" | head -20 >&2 || true
    failed=1
  fi
done
exit $failed
