#!/usr/bin/env bash
# One whole-program check of tilefall per sub-command; exit 77 means skipped.
set -euo pipefail
what=$1 game=$2 here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$what" in
options)
  "$game" --help | grep -q -- "--headless --scenario" || fail "--help shows no usage"
  "$game" --help | grep -q "Ctrl+Q" || fail "--help lists no controls"
  "$game" --version | grep -Eq '^tilefall [0-9]+\.[0-9]+' || fail "--version"
  set +e
  "$game" --no-such-option >/dev/null 2>"$work/err"; code=$?
  set -e
  [ "$code" -eq 2 ] || fail "an unknown option exits $code, not 2"
  grep -q "unknown option" "$work/err" || fail "no message for an unknown option"
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --data-dir "$work/d" >/dev/null 2>"$work/err"; code=$?
  set -e
  [ "$code" -eq 1 ] || fail "with no display the game exits $code, not 1"
  grep -q "no display" "$work/err" || fail "no message about the missing display"
  ;;
scenario)
  "$game" --headless --scenario "$here/one_stage_pop.txt" > "$work/trace"
  grep -q 'sound "Bubble click"' "$work/trace" || fail "no click sound in the trace"
  grep -q 'sound "Bubble pop" volume=1 pitch=1.1' "$work/trace" || fail "no rising pop"
  printf 'seed 1\nfly\n' > "$work/bad.txt"
  set +e
  "$game" --headless --scenario "$work/bad.txt" >/dev/null 2>"$work/err"; code=$?
  set -e
  [ "$code" -eq 2 ] || fail "a bad scenario exits $code, not 2"
  grep -q "scenario line 2" "$work/err" || fail "the bad line is not named"
  ;;
corrupt_store)
  mkdir -p "$work/data"
  head -c 300 /dev/urandom > "$work/data/prefs.dat"
  cp "$work/data/prefs.dat" "$work/original"
  printf 'mode OneStage\nscene 1\nwait 2\nstore-set bestScore_1stage 5\napp pause\n' > "$work/s.txt"
  "$game" --headless --scenario "$work/s.txt" --store "$work/data" > "$work/trace" 2> "$work/err" || fail "the game did not start over a damaged save"
  aside=$(ls "$work/data"/prefs.dat.corrupt-* 2>/dev/null | head -n 1)
  [ -n "$aside" ] || fail "the damaged file was not kept aside"
  cmp -s "$aside" "$work/original" || fail "the kept file differs from the damaged one"
  grep -q "warn" "$work/trace" || fail "no warning about the damaged file"
  # The new file is good: a second run reads the value back.
  printf 'mode OneStage\nscene 1\nframes 2\ndump state\n' > "$work/s2.txt"
  "$game" --headless --scenario "$work/s2.txt" --store "$work/data" > "$work/trace2"
  grep -q "best=5 " "$work/trace2" || fail "the value saved after the damage is not read back"
  ;;
screenshot)
  SDL_VIDEODRIVER=dummy "$game" --screenshot "$work/shot.png" --after 3 --mode OneStage --seed 2 --data-dir "$work/d" >/dev/null
  [ -s "$work/shot.png" ] || fail "no screenshot"
  head -c 8 "$work/shot.png" | od -An -tx1 | grep -q "89 50 4e 47" || fail "not a PNG"
  ;;
window)
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "no xvfb-run or xdotool"; exit 77; }
  cat > "$work/run.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
game=$1 work=$2
unset SDL_VIDEODRIVER
"$game" --mode OneStage --seed 4 --data-dir "$work/d" --silent --trace "$work/trace" &
pid=$!
for _ in $(seq 100); do
  win=$(xdotool search --name '^Tilefall$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "${win:-}" ] || { kill $pid; echo "no window"; exit 1; }
# Wait for the board (a slow, sanitized build may take a while to start), then for it to land.
for _ in $(seq 300); do grep -q 'laid 100 blocks' "$work/trace" 2>/dev/null && break; sleep 0.1; done
sleep 1.5
# Two clicks on the lower-left cell: select, then pop (if it has a same-coloured neighbour).
xdotool mousemove --window "$win" 30 735 click 1
sleep 0.3
xdotool mousemove --window "$win" 30 735 click 1
sleep 1
# SDL turns SIGTERM into a quit request, as closing the window does.
kill -TERM $pid
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { kill -9 $pid; echo "the game did not quit"; exit 1; }
wait $pid
INNER
  xvfb-run -a -s "-screen 0 800x1100x24" bash "$work/run.sh" "$game" "$work" || fail "window run failed"
  grep -q 'laid 100 blocks' "$work/trace" || fail "the board was not laid in the window"
  grep -q 'sound "Bubble click"' "$work/trace" || fail "a real click did not reach the board"
  ;;
desktop)
  # A laptop screen with a window manager: the window fits with its title bar, real
  # keys reach the game, the focus going elsewhere stops it, and a restart brings
  # back the last size and fullscreen state.
  for tool in xvfb-run xdotool openbox xwininfo xprop; do
    command -v $tool >/dev/null || { echo "no $tool"; exit 77; }
  done
  xvfb-run -a -s "-screen 0 1366x768x24" bash "$here/desktop_session.sh" "$game" "$work" || fail "desktop session failed"
  ;;
*) fail "unknown check $what" ;;
esac
echo "ok: $what"
