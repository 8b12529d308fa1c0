#!/usr/bin/env bash
# The web build: installs what it needs (as root), builds the game for WebAssembly
# into build/web (page, script, wasm, manifest, service worker, icons, font), the
# browser tests' scenario page into build/web-test, and, unless --build-only is
# given, serves build/web on 127.0.0.1.
# --sanitize builds the checked version (UndefinedBehaviorSanitizer, checked memory)
# into build/web-san and build/web-san-test instead.
# Usage: scripts/web.sh [--build-only] [--sanitize] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0 port=8080 sanitize=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --sanitize) sanitize=1 ;;
    --port) port="$2"; shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh --web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
scripts/web_sodium.sh

cmake_dir=build/web-cmake out=build/web test_out=build/web-test type=MinSizeRel
if [ "$sanitize" = 1 ]; then cmake_dir=build/web-san-cmake out=build/web-san test_out=build/web-san-test type=Release; fi
emcmake cmake -S . -B "$cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTILEFALL_WEB_SANITIZE="$sanitize" \
  -DTILEFALL_SODIUM_PREFIX="$PWD/build/web-deps/sodium" >/dev/null
cmake --build "$cmake_dir" -j "${TILEFALL_JOBS:-8}" --target tilefall_web tilefall_scenario_web

page=src/platform/backend/web/page
rm -rf "$out"; mkdir -p "$out"
cp "$cmake_dir/src/app/tilefall.js" "$cmake_dir/src/app/tilefall.wasm" "$out/"
cp "$page/tilefall-page.js" "$page/manifest.webmanifest" "$out/"
# The About popup points to the notices of the parts the game is built from, beside the page.
cp data/third-party-notices.txt "$out/"
# The page's loading bar counts the game's code as it arrives against its size.
sed "s/@WASM_BYTES@/$(stat -c %s "$out/tilefall.wasm")/" "$page/index.html" > "$out/index.html"
# The game's two faces, as the desktop draws them: bold, and medium for plain text.
fonts=/usr/share/fonts/truetype/quicksand
cp "$fonts/Quicksand-Bold.ttf" "$fonts/Quicksand-Medium.ttf" "$out/"
# The scenario runner's test page: not part of the game's files.
rm -rf "$test_out"; mkdir -p "$test_out"
cp "$cmake_dir/src/app/tilefall-scenario.js" "$cmake_dir/src/app/tilefall-scenario.wasm" "$page/scenario.html" \
  "$page/tilefall-page.js" "$out/Quicksand-Bold.ttf" "$out/Quicksand-Medium.ttf" "$test_out/"
# The app icons are the game's own, drawn by its art code (as for the desktop entry).
cmake --preset release >/dev/null
cmake --build --preset release --target tilefall-icons >/dev/null
icons=$(mktemp -d)
build/release/src/app/tilefall-icons "$icons"
cp "$icons/256x256/apps/tilefall.png" "$out/icon-256.png"
cp "$icons/512x512/apps/tilefall.png" "$out/icon-512.png"
cp "$icons/maskable-512.png" "$out/icon-maskable-512.png"
rm -rf "$icons"
# A new build gets a new cache name, so installed copies pick up the new files.
stamp=$(cat "$out"/tilefall.js "$out"/tilefall.wasm "$out"/tilefall-page.js "$out"/index.html | sha256sum | cut -c1-16)
sed "s/@BUILD_STAMP@/$stamp/" "$page/sw.js" > "$out/sw.js"
# Each text, code and font file also compressed beside it (NAME.gz), for a server
# that hands them out as they are with "Content-Encoding: gzip" (scripts/web_serve.mjs does).
gz=0
for f in "$out"/*.html "$out"/*.js "$out"/*.wasm "$out"/*.ttf "$out"/*.webmanifest "$out"/*.txt; do
  gzip -9 -n -k -f "$f"
  case "$f" in */sw.js|*.webmanifest|*.txt) ;; *) gz=$((gz + $(stat -c %s "$f.gz"))) ;; esac
done
echo "tilefall web: $out ($((gz / 1024)) KiB gzip for script, wasm, page and fonts)"

if [ "$build_only" = 0 ]; then
  echo "tilefall web: serving on http://127.0.0.1:$port/"
  exec node scripts/web_serve.mjs "$out" "$port"
fi
