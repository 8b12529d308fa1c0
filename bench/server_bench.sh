#!/usr/bin/env bash
# The games server's load benchmark on both stores: a million stored games, then
# verified OneStage submissions and rank queries over HTTP (bench/server_load.cpp).
#   bench/server_bench.sh [GAMES] [SUBMISSIONS] [QUERIES]
# Builds the release tree first; PostgreSQL runs in a cluster of its own
# (scripts/with_postgres.sh). Takes some minutes: most of it fills the stores.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000000}
submissions=${2:-40000}
queries=${3:-20000}
cmake --preset release >/dev/null
cmake --build --preset release --target server_load tilefall-server >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo "== SQLite"
build/release/bench/server_load --store "sqlite:$dir/bench.db" --games "$games" --submissions "$submissions" \
  --queries "$queries" --connections 32
echo "== PostgreSQL"
scripts/with_postgres.sh bash -c "build/release/bench/server_load --store \"\$TILEFALL_TEST_POSTGRES\" --games $games \
  --submissions $submissions --queries $queries --connections 32 --fill-threads 16"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
