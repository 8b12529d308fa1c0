#!/usr/bin/env bash
# Installs the Debian packages the game and its games server need to build, run and
# test (PostgreSQL for the server's tests), if any is missing.
# As root it installs them; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config clang
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev fonts-quicksand fonts-dejavu-core
          libopenal-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth xdotool libgl1-mesa-dri
          openbox x11-utils desktop-file-utils appstream dpkg-dev file
          libsqlite3-dev libpq-dev nlohmann-json3-dev libcpp-httplib-dev postgresql)
# --web: also what the web build and its browser tests need.
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten autoconf automake libtool dpkg-dev python3 fontconfig chromium)
  # Node.js may come from elsewhere than Debian; only a machine without it gets Debian's.
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "tilefall: these packages are missing; install them as root with:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
echo "tilefall: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
$line
