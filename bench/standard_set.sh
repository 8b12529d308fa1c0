#!/usr/bin/env bash
# The solver on the standard 20-position SameGame set ((n - 2)^2 points, +1000 for an
# emptied board): each position solved with the options given, and a table of its
# score beside the published ones (NMCS level 3, selective NRPA level 4, best known),
# read from the set's README.
#
#   bench/standard_set.sh [--positions "1 2 3"] [--data DIR] [--program PATH] [solve options…]
#   bench/standard_set.sh --strategy nrpa --time-ms 1000 --threads 8
#
# Solve options are passed to `tilefall solve` as they are (--strategy, --budget-ms,
# --time-ms, --threads, --seed, --beam-width).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# The set sits in the shared folder beside the checkout (or beside its worktrees' folder).
data=${TILEFALL_STANDARD_SET:-$here/../shared/data/samegame-standard}
[ -d "$data" ] || data=$here/../../shared/data/samegame-standard
program=$here/build/release/src/app/tilefall
positions=$(seq 1 20)
solve=()
while [ $# -gt 0 ]; do
  case $1 in
    --positions) positions=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    *) solve+=("$1"); shift ;;
  esac
done
[ -x "$program" ] || { echo "standard_set.sh: no program at $program (build the release preset)" >&2; exit 2; }
[ -f "$data/README.md" ] || { echo "standard_set.sh: no standard set in $data (--data DIR)" >&2; exit 2; }

# The published columns: "| 1 | 3,121 | 3,179 | 3,413 |" rows of the per-position table.
published() { awk -F'|' -v p="$1" '$2+0 == p && NF == 6 { gsub(/[ ,]/, ""); print $3, $4, $5; exit }' "$data/README.md"; }

printf '| position | score | cleared | seconds | NMCS 3 | NRPA 4 | best known |\n|---:|---:|:-:|---:|---:|---:|---:|\n'
total=0 cleared=0 t3=0 t4=0 tbest=0 n=0
for p in $positions; do
  file=$(printf '%s/problem%02d.txt' "$data" "$p")
  start=$(date +%s.%N)
  line=$("$program" solve --scoring n-2sq --bonus 1000 "${solve[@]}" < "$file" | tail -n 1)
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  score=$(echo "$line" | awk '{ sub(":", "", $2); print $2 }')
  left=$(echo "$line" | awk '{ print $NF }')
  read -r nmcs nrpa best < <(published "$p")
  total=$((total + score)); t3=$((t3 + nmcs)); t4=$((t4 + nrpa)); tbest=$((tbest + best)); n=$((n + 1))
  [ "$left" = 0 ] && cleared=$((cleared + 1)) && mark=yes || mark=no
  printf '| %d | %d | %s | %.1f | %d | %d | %d |\n' "$p" "$score" "$mark" "$seconds" "$nmcs" "$nrpa" "$best"
done
printf '| total (%d) | %d | %d | | %d | %d | %d |\n' "$n" "$total" "$cleared" "$t3" "$t4" "$tbest"
