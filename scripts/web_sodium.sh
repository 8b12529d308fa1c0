#!/usr/bin/env bash
# Builds libsodium for WebAssembly from Debian's own source package of the libsodium
# the desktop build links, into build/web-deps/sodium (kept between runs).
# Usage: scripts/web_sodium.sh   (needs emscripten; run by scripts/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="$PWD/build/web-deps/sodium"
[ -f "$prefix/lib/libsodium.a" ] && exit 0
work="$PWD/build/web-deps/src"
rm -rf "$work"; mkdir -p "$work"

# Fetch the source package through apt, with a source list derived from the
# machine's own, kept in the work folder (the system's apt set-up is not touched).
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -e 's/^Types:.*/Types: deb-src/' "$f"
  echo
done > "$apt_dir/src.sources"
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$apt_dir/src.list" || true
fi
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/src.list" -o Dir::Etc::SourceParts="$apt_dir/parts"
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
mkdir -p "$apt_dir/parts"; cp "$apt_dir/src.sources" "$apt_dir/parts/src.sources"
touch "$apt_dir/src.list"
apt-get "${apt_opts[@]}" update -qq
version=$(dpkg-query -W -f='${source:Version}' libsodium23 2>/dev/null || true)
( cd "$work" && apt-get "${apt_opts[@]}" source --download-only -qq "libsodium${version:+=$version}" )
tarball=$(ls "$work"/libsodium_*.orig.tar.* | head -1)
tar -xf "$tarball" -C "$work"
srcdir=$(find "$work" -maxdepth 1 -type d -name 'libsodium-*' | head -1)

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
( cd "$srcdir" &&
  { [ -x ./configure ] || ./autogen.sh -s >/dev/null 2>&1 || ./autogen.sh >/dev/null; } &&
  emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static --disable-ssp --disable-asm \
      --without-pthreads --host=wasm32-unknown-emscripten CFLAGS="-O2" >/dev/null &&
  emmake make -j"$(nproc)" >/dev/null &&
  emmake make install >/dev/null )
echo "libsodium for WebAssembly: $prefix"
