#!/usr/bin/env bash
# Builds and starts the games server on the embedded store, on 127.0.0.1:
#   scripts/server.sh [DATA_DIR] [PORT]     (server-data/ and 8080 by default)
# Everything is kept in DATA_DIR/tilefall.db (SQLite); Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-server-data}
port=${2:-8080}
cmake --preset release >/dev/null
cmake --build --preset release --target tilefall-server >/dev/null
exec build/release/src/server/tilefall-server --data "$data" --host 127.0.0.1 --port "$port"
