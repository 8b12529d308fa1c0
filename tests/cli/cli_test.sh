#!/usr/bin/env bash
# One whole-program check of tilefall per sub-command; exit 77 means skipped.
set -euo pipefail
what=$1 game=$2 here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$what" in
options)
  "$game" --help | grep -q -- "--headless  " || fail "--help shows no usage"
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
option_values)
  # Each value is read whole; a wrong one is named, with exit status 2.
  while IFS='|' read -r option value says; do
    set +e
    "$game" --screenshot "$work/x.png" "$option" "$value" >/dev/null 2>"$work/err"; code=$?
    set -e
    [ "$code" -eq 2 ] || fail "$option '$value' exits $code, not 2"
    grep -q -- "$says" "$work/err" || fail "$option '$value': no clear message ($(head -n 1 "$work/err"))"
    [ ! -e "$work/x.png" ] || fail "$option '$value' still took a picture"
  done <<'CASES'
--seed|abc|--seed takes a whole number
--seed|-7|--seed takes a whole number
--seed|18446744073709551616|--seed takes a whole number
--seed||--seed takes a whole number
--seed|+5|--seed takes a whole number
--size|540x960junk|--size takes WIDTHxHEIGHT
--size|540x|--size takes WIDTHxHEIGHT
--size| 540x960|--size takes WIDTHxHEIGHT
--size|32x960|--size takes WIDTHxHEIGHT
--after||--after takes seconds
--after| |--after takes seconds
--after|2s|--after takes seconds
--after|nan|--after takes seconds
--date|2026-02-30|--date takes a calendar day
--date|24.12.2026|--date takes a calendar day
CASES
  # The largest seed is a seed.
  SDL_VIDEODRIVER=dummy "$game" --screenshot "$work/max.png" --after 0.1 --seed 18446744073709551615 --size 64x64 >/dev/null ||
    fail "the largest seed is refused"
  ;;
scenario_files)
  # What cannot be a scenario is refused with exit status 2 and a reason; nothing runs.
  expect_refused() {  # file, words the message must hold
    set +e
    "$game" --headless --scenario "$1" >"$work/out" 2>"$work/err"; code=$?
    set -e
    [ "$code" -eq 2 ] || fail "scenario $1 exits $code, not 2"
    grep -q -- "$2" "$work/err" || fail "scenario $1: no '$2' in: $(head -c 300 "$work/err")"
    [ ! -s "$work/out" ] || fail "scenario $1 ran: $(head -n 2 "$work/out")"
  }
  mkdir "$work/dir"
  expect_refused "$work/dir" "is a directory"
  echo "frames 1" > "$work/plain"
  expect_refused "$work/plain/inside.txt" "cannot read scenario file"
  expect_refused "$work/missing.txt" "cannot read scenario file"
  printf 'seed 1\nframes 1\nfra\000mes 1\n' > "$work/nul.txt"
  expect_refused "$work/nul.txt" "scenario line 3: the line holds a NUL byte"
  { printf 'seed 1\n# '; head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' x; printf '\nframes 1\n'; } > "$work/long.txt"
  expect_refused "$work/long.txt" "scenario line 2: the line is longer than 1 MiB"
  # A file past 64 MiB of comment lines: refused at the line where it crosses.
  line=$(head -c 1023 /dev/zero | tr '\0' '#')
  for _ in $(seq 1024); do echo "$line"; done > "$work/mib.txt"
  for _ in $(seq 65); do cat "$work/mib.txt"; done > "$work/big.txt"
  expect_refused "$work/big.txt" "scenario line 65537: the scenario is larger than 64 MiB"
  # Just under both limits still runs.
  { printf '# '; head -c $((1024 * 1024 - 2)) /dev/zero | tr '\0' x; printf '\nframes 1\ndump state\n'; } > "$work/edge.txt"
  "$game" --headless --scenario "$work/edge.txt" | grep "state scene=0" >/dev/null || fail "a line of exactly 1 MiB is refused"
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
title_sound)
  # Sound switched off on the title stays off when the program starts again.
  printf 'scene 0\nwait 1.5\nclick Sound Toggle\nwait 0.5\n' > "$work/off.txt"
  printf 'scene 0\nframes 2\ndump object Sound Toggle\ndump title\n' > "$work/again.txt"
  "$game" --headless --scenario "$work/off.txt" --store "$work/data" > "$work/trace1"
  grep -q 'persist "SFX" 0' "$work/trace1" || fail "switching sound off recorded no SFX volume"
  [ -f "$work/data/audio.cfg" ] || fail "no sound settings beside the save file"
  "$game" --headless --scenario "$work/again.txt" --store "$work/data" > "$work/trace2"
  grep -q '"Sound Toggle" .* on=True' "$work/trace2" || fail "the switch does not start muted after a restart"
  grep -q 'title .* sfx=0 bgm=0' "$work/trace2" || fail "the buses are not muted after a restart"
  ;;
screenshot)
  SDL_VIDEODRIVER=dummy "$game" --screenshot "$work/shot.png" --after 3 --mode OneStage --seed 2 --data-dir "$work/d" >/dev/null
  [ -s "$work/shot.png" ] || fail "no screenshot"
  head -c 8 "$work/shot.png" | od -An -tx1 | grep -q "89 50 4e 47" || fail "not a PNG"
  # A picture of the game leaves the player's data folder as it was.
  mkdir -p "$work/real"
  SDL_VIDEODRIVER=dummy "$game" --screenshot "$work/title.png" --after 2 --scene 0 --data-dir "$work/real" >/dev/null
  SDL_VIDEODRIVER=dummy "$game" --screenshot "$work/game.png" --after 3 --mode Classic --seed 2 --data-dir "$work/real" >/dev/null
  [ -z "$(ls -A "$work/real")" ] || fail "a screenshot wrote to the data folder: $(ls "$work/real")"
  ;;
quiet_window)
  # A window started in the game scene keeps the game's diagnostics to itself, as one started
  # on the title does: standard error holds only the renderer line and warnings.
  SDL_VIDEODRIVER=dummy "$game" --data-dir "$work/d" --silent --no-ads --autoplay --mode OneStage --seed 3 \
    >"$work/out" 2>"$work/err" &
  pid=$!
  sleep 4
  kill -TERM $pid
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "the game did not quit"; }
  wait $pid || fail "the window run failed: $(head -c 300 "$work/err")"
  chatter=$(grep -v -e '^renderer: ' -e '^tilefall: ' "$work/err" || true)
  [ -z "$chatter" ] || fail "diagnostics printed: $(echo "$chatter" | head -n 3) ($(echo "$chatter" | wc -l) lines)"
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
# Up to 30 s for the window: a loaded machine (other builds beside the tests) starts it slowly.
for _ in $(seq 300); do
  win=$(xdotool search --name '^Tilefall$' 2>/dev/null | sed -n 1p) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "${win:-}" ] || { kill $pid; echo "no window"; exit 1; }
# Every wait below polls the game's own trace, with a cap, instead of guessing a time.
wait_for() {  # pattern, how many lines, tenths of a second at most
  for _ in $(seq "$3"); do
    n=$(grep -c -- "$1" "$work/trace" 2>/dev/null || true)
    [ "${n:-0}" -ge "$2" ] && return 0
    sleep 0.1
  done
  kill $pid; echo "no '$1' in the trace"; exit 1
}
# The board is laid (a slow, sanitized build may take a while to start), then its ten rows land.
wait_for 'laid 100 blocks' 1 300
wait_for 'sound "Bubble hit ground"' 10 300
# A click on the lower-left cell selects its block.
xdotool mousemove --window "$win" 30 735 click 1
wait_for 'sound "Bubble click"' 1 100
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
