#!/usr/bin/env bash
# Runs inside xvfb-run at 1366 x 768: a window manager, then the game three times.
set -euo pipefail
# (Pipes end in readers that take all their input: with pipefail, a reader that
# stops early, like grep -q, fails the pipe when the writer is cut off.)
game=$1 work=$2
unset SDL_VIDEODRIVER
fail() { echo "FAIL: $*" >&2; exit 1; }
openbox >/dev/null 2>&1 &
wm=$!
pids=()
cleanup() { for p in "${pids[@]}" $wm; do kill -9 "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
sleep 0.5

# start NAME ARGS...: starts the game, waits for its window; sets pid and win.
start() {
  local trace=$1; shift
  "$game" --silent --data-dir "$work/d" --trace "$work/$trace" "$@" &
  pid=$!
  pids+=("$pid")
  win=
  for _ in $(seq 150); do
    win=$(xdotool search --pid "$pid" --name '^Tilefall$' 2>/dev/null | sed -n 1p) && [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window"
  sleep 1
}
stop() {
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the game did not quit"
  wait "$pid" || true
}
# geometry: client x y w h and frame extents left right top bottom
geometry() {
  eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print "gx="$4} /Absolute upper-left Y/{print "gy="$4} /Width:/{print "gw="$2} /Height:/{print "gh="$2}')"
  read -r fl fr ft fb < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
}
wait_for() {  # wait_for FILE PATTERN
  for _ in $(seq 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  fail "never saw '$2' in $1"
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.25; }
# expect_size W H WHAT: the window reaches that client size within a few seconds.
expect_size() {
  for _ in $(seq 50); do
    geometry
    [ "$gw" -eq "$1" ] && [ "$gh" -eq "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: ${gw}x${gh}, not $1x$2"
}

# 1. First run: the whole window, frame and title bar included, is on the screen.
start t1 --mode Timed
geometry
echo "window ${gw}x${gh} at $gx,$gy, frame $fl $fr $ft $fb"
[ "$((gx - fl))" -ge 0 ] && [ "$((gy - ft))" -ge 0 ] || fail "the frame starts off screen"
[ "$((gx + gw + fr))" -le 1366 ] && [ "$((gy + gh + fb))" -le 768 ] || fail "the frame ends off screen"
[ "$((gw * 16))" -eq "$((gh * 9))" ] || fail "not 9:16: ${gw}x${gh}"
xprop -id "$win" _NET_WM_ICON | grep "Icon (64 x 64)" >/dev/null || fail "the window has no icon"

# 2. Real keys: Escape pauses, Enter presses the focused Resume.
# The clock's first tick comes a second after the lay-in, when pausing is allowed.
wait_for "$work/t1" 'text "Mode Number" "59"'
xdotool windowactivate --sync "$win"
key Escape
wait_for "$work/t1" 'popup-show "Pause Popup"'
sleep 0.5
key Return
wait_for "$work/t1" 'click "Resume Button"'

# 3. Another window takes the focus: the game stops (its Timed clock too), and goes
#    on when the focus comes back.
"$game" --silent --data-dir "$work/other" --size 300x300 &
other=$!
pids+=("$other")
wait_for "$work/t1" '"OnApplicationFocus : False"'
sleep 3
xdotool windowactivate --sync "$win"
wait_for "$work/t1" '"OnApplicationFocus : True"'
kill -TERM "$other"; wait "$other" || true
awk '/"OnApplicationFocus : False"/{p=1} /"OnApplicationFocus : True"/{p=0} p && /text "Mode Number"/{bad=1} END{exit bad}' "$work/t1" \
  || fail "the Timed clock ran on while the window had lost the focus"
sleep 2
awk '/"OnApplicationFocus : True"/{p=1} p && /text "Mode Number"/{ok=1} END{exit !ok}' "$work/t1" \
  || fail "the Timed clock did not go on after the focus came back"

# 4. A new size and place are remembered.
xdotool windowsize --sync "$win" 405 720
xdotool windowmove --sync "$win" 150 10  # frame and all still on screen
sleep 0.5
geometry
left=$gx top=$gy
stop
grep -q '^width=405$' "$work/d/window.cfg" || fail "the new size was not saved: $(cat "$work/d/window.cfg")"
start t2
expect_size 405 720 "reopened"
[ "$gx" -eq "$left" ] && [ "$gy" -eq "$top" ] || fail "reopened at $gx,$gy, not where it was left ($left,$top): $(tr '\n' ' ' < "$work/d/window.cfg")"

# 5. Fullscreen (F11) fills the screen and is remembered; F11 again restores the size.
xdotool windowactivate --sync "$win"
key F11
expect_size 1366 768 "F11"
stop
start t3
expect_size 1366 768 "fullscreen restored"
xdotool windowactivate --sync "$win"
key alt+Return
expect_size 405 720 "leaving fullscreen"
stop
echo "desktop session ok"
