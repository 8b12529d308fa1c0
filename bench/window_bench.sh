#!/usr/bin/env bash
# window_bench.sh - Tilefall's title and game scene beside the desktop peers, in one
# interleaved run under Xvfb, with the shared peerbench tool.
#
#   bench/window_bench.sh [-n ROUNDS] [--tilefall BINARY] [--baseline BINARY] [--out DIR] [--only "LABELS"]
#
# Each round starts every program once, in the same order (Tilefall title, Tilefall
# game, then Same Game, Swell Foop and Klickety where installed), so a slow moment of
# the machine hits all of them alike; figures from separate runs are never compared.
# --baseline adds an older Tilefall binary (title and game, labelled base-*) to the
# same rounds, so a before/after comparison comes from one run. The game scene is
# started on one fixed board (--seed, SEED=1 unless set) so every build sees the same pops.
# Prints the per-program medians as a Markdown table (also written to DIR/table.md),
# headed by the date, the machine and the renderer each program reported.
# Needs what peerbench needs (Xvfb, xdotool, x11-utils, gcc, libx11-dev, libxtst-dev).
# The peers are the Debian packages sgt-puzzles, swell-foop and klickety.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
PEERBENCH=${PEERBENCH:-$ROOT/../../shared/tools/peerbench/peerbench.sh}
[ -x "$PEERBENCH" ] || PEERBENCH=/work/shared/tools/peerbench/peerbench.sh
PATH=$PATH:/usr/games   # where Debian puts the peers
ROUNDS=7 TILEFALL="$ROOT/build/release/src/app/tilefall" OUT=${TMPDIR:-/tmp}/window_bench ONLY="" BASELINE=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) ROUNDS=$2; shift 2;;
    --tilefall) TILEFALL=$2; shift 2;;
    --out) OUT=$2; shift 2;;
    --baseline) BASELINE=$(readlink -f "$2"); shift 2;;
    --only) ONLY=$2; shift 2;;
    -h|--help) sed -n '2,/^set -u/p' "$0" | sed 's/^# \{0,1\}//;/^set -u/d'; exit 0;;
    *) echo "unknown option $1" >&2; exit 2;;
  esac
done
[ -x "$PEERBENCH" ] || { echo "peerbench.sh not found (set PEERBENCH)" >&2; exit 2; }
[ -x "$TILEFALL" ] || { echo "no tilefall binary at $TILEFALL (build first)" >&2; exit 2; }
TILEFALL=$(readlink -f "$TILEFALL")
rm -rf "$OUT"; mkdir -p "$OUT/peerbench"
# A private copy of the tool: its helper is built there, and header lines that lost
# their comment sign (seen in the 2026-12-24 copy) are commented again.
PBDIR=$(dirname "$(readlink -f "$PEERBENCH")")
cp "$PBDIR/pbx.c" "$OUT/peerbench/"
awk 'done || /^set -u/ {done=1; print; next} /^#/ || NR==1 {print; next} {print "# " $0}' "$PEERBENCH" >"$OUT/peerbench/peerbench.sh"
chmod +x "$OUT/peerbench/peerbench.sh"
PEERBENCH=$OUT/peerbench/peerbench.sh

# label | options for peerbench | command
PROGRAMS=()
add() { [ -z "$ONLY" ] || grep -qw -- "$1" <<<"$ONLY" || return 0; PROGRAMS+=("$1|$2|$3"); }
# One board for every game-scene run: the same clicks then make the same pops (a
# praise word zooming over the screen, or not, moves the peak by megabytes).
SEED=${SEED:-1}
BOARD="--grid 4x4 --region 0.0565,0.25,0.8446,0.6933"
add tilefall-title "--no-clicks" "$TILEFALL --data-dir @HOME@/data"
add tilefall-game "--settle-ms 1200 $BOARD" "$TILEFALL --mode Classic --seed $SEED --data-dir @HOME@/data"
if [ -n "$BASELINE" ]; then
  add base-title "--no-clicks" "$BASELINE --data-dir @HOME@/data"
  add base-game "--settle-ms 1200 $BOARD" "$BASELINE --mode Classic --seed $SEED --data-dir @HOME@/data"
fi
command -v sgt-samegame >/dev/null && add samegame "" "sgt-samegame"
command -v swell-foop >/dev/null && add swell-foop "--pre-click 0.496,0.882" "swell-foop"
command -v klickety >/dev/null && add klickety "--timeout-ms 8000" "klickety"

for r in $(seq "$ROUNDS"); do
  for p in "${PROGRAMS[@]}"; do
    IFS='|' read -r label opts cmd <<<"$p"
    home=$OUT/home-$label; mkdir -p "$home/data"
    warm=0; [ "$r" = 1 ] && warm=1   # one discarded start per program: caches get built once
    # shellcheck disable=SC2086
    "$PEERBENCH" -n 1 -w "$warm" --no-footprint --home "$home" --label "$label" --out "$OUT/$label/r$r" \
      $opts -- ${cmd//@HOME@/$home} >"$OUT/$label.r$r.log" 2>&1 || echo "round $r $label: peerbench failed" >&2
    echo "round $r/$ROUNDS $label done" >&2
  done
done

# One table of every run, per program, then medians.
ALL=$OUT/all.tsv; : >"$ALL"
for p in "${PROGRAMS[@]}"; do
  label=${p%%|*}
  for f in "$OUT/$label"/r*/runs.tsv; do
    [ -f "$f" ] || continue
    [ -s "$ALL" ] || head -1 "$f" | sed 's/^/label\t/' >"$ALL"
    tail -n +2 "$f" | sed "s/^/$label\t/" >>"$ALL"
  done
done
median() { # label column -> median (NA if none)
  awk -F'\t' -v l="$1" -v c="$2" 'NR==1{for(i=1;i<=NF;i++) if($i==c) k=i; next}
    $1==l && $k!="NA" && $k!="" {print $k}' "$ALL" | sort -g |
    awk '{v[NR]=$1} END{ if(!NR){print "NA"; exit}; m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; printf "%.4g\n", m }'
}
mib() { awk -v k="$1" 'BEGIN{ if (k=="NA") print "NA"; else printf "%.1f\n", k/1024 }'; }
renderer_of() { grep -ho 'renderer: [^"]*' "$OUT/$1"/r*/run*/stderr 2>/dev/null | head -1 | sed 's/renderer: //'; }
TABLE=$OUT/table.md
{
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -n): $(nproc) cores, $(awk -F': ' '/model name/{print $2; exit}' /proc/cpuinfo), $(uname -sr); medians of $ROUNDS interleaved rounds under Xvfb."
  echo
  echo "| program | first paint ms | peak MiB (VmHWM) | private heap MiB (anon) | idle CPU % (10 s) | idle ping ms | click CPU % | click → change ms | visible clicks | threads |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  for p in "${PROGRAMS[@]}"; do
    label=${p%%|*}
    vis=$(awk -F'\t' -v l="$label" 'NR==1{for(i=1;i<=NF;i++) if($i=="vis") k=i; next} $1==l{printf "%s ", $k}' "$ALL")
    rend=$(renderer_of "$label"); [ -n "$rend" ] && rend=" ($rend)"
    echo "| $label$rend | $(median "$label" paint_ms) | $(mib "$(median "$label" hwm_kb)") | $(mib "$(median "$label" anon_kb)") | $(median "$label" idle_cpu) | $(median "$label" idle_ping_ms) | $(median "$label" click_cpu) | $(median "$label" resp_ms) | ${vis% } | $(median "$label" thr) |"
  done
} >"$TABLE"
cat "$TABLE"
