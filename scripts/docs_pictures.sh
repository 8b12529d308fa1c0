#!/usr/bin/env bash
# Redraws the pictures under docs/pictures from the scenarios in tests/pictures
# (the same frames the picture tests check), with the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/src/app/tilefall
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
mkdir -p docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in tests/pictures/*.txt; do
  [ "$(basename "$f")" = CMakeLists.txt ] && continue
  sed "s#@/#docs/pictures/#" "$f" > "$work/scenario.txt"
  "$game" --headless --draw --scenario "$work/scenario.txt" > /dev/null
done
ls docs/pictures
