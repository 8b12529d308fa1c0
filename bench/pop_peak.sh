#!/usr/bin/env bash
# pop_peak.sh - what a 20-block pop adds to Tilefall's peak memory, in a window.
#
#   bench/pop_peak.sh [-n RUNS] [--tilefall BINARY]
#
# Plays bench/pop20.scenario in a window under an Xvfb of its own (a warm start: the
# first run of a fresh data folder draws the pictures, and is not counted), resets the
# process's peak (VmHWM, through /proc/PID/clear_refs) once the board stands still,
# and prints the peak during the pop less what was resident before it, per run and
# the median. Needs Xvfb.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=3 TILEFALL="$HERE/../build/release/src/app/tilefall"
while [ $# -gt 0 ]; do
  case "$1" in
    -n) RUNS=$2; shift 2;;
    --tilefall) TILEFALL=$2; shift 2;;
    *) echo "usage: $0 [-n RUNS] [--tilefall BINARY]" >&2; exit 2;;
  esac
done
[ -x "$TILEFALL" ] || { echo "no tilefall binary at $TILEFALL (build first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 2; }
WORK=$(mktemp -d); DISPLAY_NUM=:$((90 + RANDOM % 50))
Xvfb "$DISPLAY_NUM" -screen 0 1280x1024x24 >/dev/null 2>&1 & XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1
export DISPLAY=$DISPLAY_NUM HOME=$WORK
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
REPLAY=("$TILEFALL" --replay "$HERE/pop20.scenario" --data-dir "$WORK/data")
"${REPLAY[@]}" >/dev/null 2>&1  # draws and keeps the pictures
added=()
for r in $(seq 1 "$RUNS"); do
  "${REPLAY[@]}" >/dev/null 2>&1 & PID=$!
  sleep 9  # the board stands still from about 6 s; the tap comes at 10 s
  before=$(awk '/^VmRSS/{print $2}' /proc/$PID/status)
  echo 5 >/proc/$PID/clear_refs
  sleep 6.5
  peak=$(awk '/^VmHWM/{print $2}' /proc/$PID/status)
  wait $PID
  added+=($((peak - before)))
  echo "run $r: resident before the pop ${before} KiB, peak during it ${peak} KiB, added $((peak - before)) KiB"
done
median=$(printf '%s\n' "${added[@]}" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
echo "median added by the pop: ${median} KiB"
