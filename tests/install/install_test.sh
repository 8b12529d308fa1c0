#!/usr/bin/env bash
# install_test.sh tree|deb BUILD_DIR: installs the game as a user would and checks
# what lands: `cmake --install` into an empty prefix, or the cpack Debian package
# installed with dpkg into an empty root. Exit 77 means skipped.
set -euo pipefail
what=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.tilefall.game

# check_tree PREFIX: every installed part is there and passes its validator.
check_tree() {
  local p=$1
  [ -x "$p/bin/tilefall" ] || fail "no program in $p/bin"
  for size in 16 22 24 32 48 64 128 256 512; do
    f="$p/share/icons/hicolor/${size}x${size}/apps/tilefall.png"
    [ -s "$f" ] || fail "no ${size} px icon"
    # The PNG header holds the width and height at bytes 16..23.
    dims=$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ')
    [ "$dims" = " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] || fail "the $size px icon is $dims"
  done
  [ -s "$p/share/man/man6/tilefall.6" ] || fail "no man page"
  for part in SDL2 SDL_ttf FreeType HarfBuzz "OpenAL Soft" libsodium Quicksand Emscripten; do
    grep -q "^  $part" "$p/share/doc/tilefall/third-party-notices.txt" || fail "the notices do not list $part"
  done
  desktop-file-validate "$p/share/applications/$id.desktop" || fail "the desktop entry does not validate"
  grep -q '^Categories=Game;LogicGame;$' "$p/share/applications/$id.desktop" || fail "wrong categories"
  # --no-net: nothing here can reach the screenshots' address.
  appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not validate"
  grep -q '<screenshot' "$p/share/metainfo/$id.metainfo.xml" || fail "no screenshots in the metainfo"
  "$p/bin/tilefall" --version | grep -q '^tilefall ' || fail "the installed program does not start"
}

case "$what" in
tree)
  command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null || { echo "no validators"; exit 77; }
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  check_tree "$work/prefix"
  # With its screenshots where the address says (a build for publishing sets
  # TILEFALL_SCREENSHOT_URL to where they are), the metainfo validates with the
  # pictures fetched. Here they are served from docs/ on this machine.
  if command -v python3 >/dev/null; then
    docs=$(cd "$(dirname "$0")/../../docs" && pwd)
    port=$((20000 + $$ % 20000))
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$docs" >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
    url=$(grep -o 'https\?://[^<]*/game.png' "$work/prefix/share/metainfo/$id.metainfo.xml" | sed 's|/game.png$||')
    sed "s|$url|http://127.0.0.1:$port|" "$work/prefix/share/metainfo/$id.metainfo.xml" > "$work/served.metainfo.xml"
    appstreamcli validate "$work/served.metainfo.xml" || { kill "$server"; fail "the metainfo does not validate with its screenshots served"; }
    kill "$server"
  fi
  ;;
deb)
  command -v dpkg >/dev/null && command -v dpkg-shlibdeps >/dev/null || { echo "no dpkg tools"; exit 77; }
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null) || fail "cpack failed"
  deb=$(ls "$work"/pkg/tilefall_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  # Computed from the program's libraries, not written by hand.
  for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libopenal1 libsodium23 libc6; do
    echo "$depends" | grep -q "$lib" || fail "$lib is missing from the dependencies"
  done
  # Every dependency (the first of each alternative) is a package this system has.
  echo "$depends" | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g' | while read -r p; do
    [ -z "$p" ] && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fail "dependency $p is not installable here"
  done
  # apt, as a user would install it here, finds every dependency (a simulation: nothing changes).
  if command -v apt-get >/dev/null; then
    apt-get install -s --no-install-recommends "$deb" >"$work/apt" 2>&1 || { cat "$work/apt"; fail "apt-get cannot install it"; }
    grep -q '^Inst tilefall' "$work/apt" || { cat "$work/apt"; fail "apt-get would not install it"; }
  fi
  # An empty root with an empty package database: the package installs, its files
  # are where they belong, and the program starts.
  root=$work/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
  dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >/dev/null 2>"$work/err" || { cat "$work/err"; fail "dpkg could not install it"; }
  dpkg --root="$root" -s tilefall | grep -q "^Status: install ok installed" || fail "dpkg does not list it as installed"
  check_tree "$root/usr"
  ;;
*) fail "unknown check $what" ;;
esac
echo "ok: $what"
