#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, if any is missing.
# As root it installs them; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config clang
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-quicksand fonts-dejavu-core
          libopenal-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth xdotool libgl1-mesa-dri
          openbox x11-utils desktop-file-utils appstream dpkg-dev file)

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
