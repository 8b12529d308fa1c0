#!/usr/bin/env bash
# Sets up, then builds and runs every test: the release build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, the thread stress test
# under ThreadSanitizer, a clang build that must compile without a warning, and
# the web build in a real browser, its frames checked against the desktop's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"

# The games server on PostgreSQL too, in a database of its own for the run: the API
# tests, two servers on one database, and a short load on each store in which every
# submission must be verified and stored.
scripts/with_postgres.sh build/release/tests/server/server_tests --gtest_filter='*postgresql*:TwoServers.*'
smoke=$(mktemp -d)
build/release/bench/server_load --store "sqlite:$smoke/load.db" --games 5000 --submissions 3000 --queries 1000
rm -rf "$smoke"
scripts/with_postgres.sh bash -c 'build/release/bench/server_load --store "$TILEFALL_TEST_POSTGRES" --games 5000 --submissions 3000 --queries 1000'

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"

# ThreadSanitizer: only the programs whose code crosses threads (the advertising
# SDK's app-state notification, the advert-closed handlers, the hint's search), to
# keep CI short.
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target services_stress_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/services/services_stress_tests
cmake --build --preset tsan --target hint_stress_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/game/hint_stress_tests

cmake --preset clang >/dev/null
cmake --build --preset clang

# The web version, played in Chromium with a phone's viewport.
scripts/web.sh --build-only
# The same frames drawn by the web build in Chromium and by the desktop's software
# renderer must match (build/web-pictures keeps the pictures of a frame that does not).
# The daily par of three days is the same in both builds.
( cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node run.mjs && node pictures.mjs && node daily_par.mjs )
# The checked web build (UndefinedBehaviorSanitizer, bounds- and alignment-checked
# memory, runtime assertions) through the same browser tests: a fault stops the page.
scripts/web.sh --build-only --sanitize
( cd tests/web && TILEFALL_WEB=build/web-san node run.mjs && TILEFALL_WEB=build/web-san node pictures.mjs )

echo "tilefall: all tests passed"
