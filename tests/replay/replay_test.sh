#!/usr/bin/env bash
# tilefall --replay plays a replay file in a window and says it reproduced; a replay
# whose recorded result the game does not reach exits 1 and says so; a file that is
# not a replay (a scenario, a line it does not know) is refused with its line and
# runs nothing.
set -euo pipefail
game=$1 here=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$game" --replay "$here/one_stage.replay" --speed 4 > "$work/out" 2> "$work/err" || fail "the replay did not play: $(cat "$work/err")"
grep -q "the replay reproduced its recorded result" "$work/out" || fail "no word that the replay reproduced"

sed 's/^result 1545 /result 1550 /' "$here/one_stage.replay" > "$work/wrong.replay"
set +e
"$game" --replay "$work/wrong.replay" --speed 4 > "$work/out" 2> "$work/err"; code=$?
set -e
[ "$code" -eq 1 ] || fail "a watched replay that does not reproduce exits $code, not 1"
grep -q "This replay does not match its recorded score: recorded 1550 points, played 1545" "$work/err" || fail "no message from the window: $(cat "$work/err")"
grep -q "reproduced" "$work/out" && fail "a replay that does not match was announced as reproduced"

# A replay is data: a scenario line in it is refused with its line number, and nothing of it runs.
{ head -4 "$here/one_stage.replay"; echo "screenshot $work/planted.png"; tail -n +5 "$here/one_stage.replay"; } > "$work/planted.replay"
set +e
"$game" --replay "$work/planted.replay" > "$work/out" 2> "$work/err"; code=$?
set -e
[ "$code" -eq 2 ] || fail "a replay with a scenario line exits $code, not 2"
grep -q "line 5: 'screenshot' is not a line of a replay" "$work/err" || fail "no line number: $(cat "$work/err")"
[ ! -e "$work/planted.png" ] || fail "the planted line ran"
echo "replay checks passed"
