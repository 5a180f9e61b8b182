#!/usr/bin/env bash
# Builds the game's libraries to WebAssembly from Debian's own source packages
# into DIR/prefix. The sources come through a private apt configuration kept
# in DIR (the system's sources with deb-src added), so the machine's apt is
# left as it is. A library whose stamp is there is not built again.
# Usage: tools/web/deps.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
prefix=$dir/prefix
src=$dir/src
mkdir -p "$src" "$prefix"
jobs=${DUNVEL_JOBS:-$(nproc)}
# A change to this script builds everything again.
stamps=$dir/stamps-$(sha256sum "$0" | cut -c1-12)
mkdir -p "$stamps"
export NODE_PATH=/usr/share/nodejs
# shellcheck source=../private-apt.sh
source "$(dirname "$0")/../private-apt.sh"

packages=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype box2d sqlite3 tinyxml2)

fetch_sources() {
  [ -f "$stamps/sources" ] && return 0
  dunvel_private_apt "$dir"
  apt-get update -q >"$dir/apt/update.log"
  (cd "$src" && apt-get source -q --download-only "${packages[@]}" >"$dir/apt/source.log")
  # Unpacked afresh: an earlier run's trees may be of other versions.
  find "$src" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
  (cd "$src" && for d in *.dsc; do dpkg-source --no-check -x "$d" >/dev/null; done)
  touch "$stamps/sources"
}

# The unpacked tree of a source package, e.g. tree libsdl2 -> src/libsdl2-2.26.5+dfsg.
tree() {
  local d
  d=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -1)
  [ -n "$d" ] || { echo "no unpacked source for $1 in $src" >&2; return 1; }
  echo "$d"
}

cmake_lib() {
  local name=$1 source=$2
  shift 2
  [ -f "$stamps/$name" ] && return 0
  echo "-- building $name (wasm)"
  local b=$dir/build/$name
  rm -rf "$b"
  emcmake cmake -S "$source" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY "$@" >"$dir/build/$name.log" 2>&1 ||
    { tail -30 "$dir/build/$name.log" >&2; return 1; }
  cmake --build "$b" --parallel "$jobs" >>"$dir/build/$name.log" 2>&1 &&
    cmake --install "$b" >>"$dir/build/$name.log" 2>&1 ||
    { tail -30 "$dir/build/$name.log" >&2; return 1; }
  touch "$stamps/$name"
}

sqlite_lib() {
  [ -f "$stamps/sqlite" ] && return 0
  echo "-- building sqlite (wasm)"
  local s b=$dir/build/sqlite
  s=$(tree sqlite3)
  rm -rf "$b" && mkdir -p "$b"
  # The amalgamation is made by the native configure; only the one file is
  # compiled to wasm.
  (cd "$b" && "$s/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1)
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  mkdir -p "$prefix/include"
  cp "$b/sqlite3.h" "$s/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$b/sqlite3.h" "$prefix/include/"
  touch "$stamps/sqlite"
}

mkdir -p "$dir/build" "$prefix/lib"
fetch_sources
cmake_lib sdl2 "$(tree libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype "$(tree freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
cmake_lib box2d "$(tree box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF &
cmake_lib tinyxml2 "$(tree tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF &
sqlite_lib &
wait %1 %2 %3 %4 2>/dev/null || true
for s in freetype box2d tinyxml2 sqlite; do
  [ -f "$stamps/$s" ] || { echo "building $s failed (see $dir/build/$s.log)" >&2; exit 1; }
done
cmake_lib sdl2-image "$(tree libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF &
cmake_lib sdl2-mixer "$(tree libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_SAMPLES=OFF &
cmake_lib sdl2-ttf "$(tree libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF &
wait
for s in sdl2-image sdl2-mixer sdl2-ttf; do
  [ -f "$stamps/$s" ] || { echo "building $s failed (see $dir/build/$s.log)" >&2; exit 1; }
done
echo "-- wasm libraries ready in $prefix"
