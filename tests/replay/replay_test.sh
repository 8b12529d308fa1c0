#!/usr/bin/env bash
# tilefall --replay plays a replay in a window and says it reproduced; a replay whose
# recorded result the game does not reach exits 1 and says so.
set -euo pipefail
game=$1 here=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$game" --replay "$here/short_game.txt" --speed 4 > "$work/out" 2> "$work/err" || fail "the replay did not play: $(cat "$work/err")"
grep -q "the replay reproduced its recorded result" "$work/out" || fail "no word that the replay reproduced"

sed 's/^expect-end 20 /expect-end 25 /' "$here/short_game.txt" > "$work/wrong.txt"
set +e
"$game" --headless --scenario "$work/wrong.txt" > "$work/trace" 2> "$work/err"; code=$?
set -e
[ "$code" -eq 1 ] || fail "a replay that does not reproduce exits $code, not 1"
grep -q "replay does not reproduce its recorded result: recorded 25 points, played 20" "$work/err" || fail "no message: $(cat "$work/err")"
grep -q 'warn "replay does not reproduce' "$work/trace" || fail "no warning in the trace"
echo "replay checks passed"
