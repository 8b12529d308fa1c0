#!/usr/bin/env bash
# Sets up, builds the release preset and starts the game in a window.
# Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tilefall
exec build/release/src/app/tilefall "$@"
