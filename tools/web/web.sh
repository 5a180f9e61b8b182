#!/usr/bin/env bash
# Shared by ./web and ./test: installs what the browser build needs and builds
# it. Source it after tools/setup.sh; it defines functions only.

# dunvel_web_install: the Debian packages (emscripten, the headless browser
# and the tools the build uses), then puppeteer-core from npm into the build
# folder (it drives the browser in the test and downloads no browser).
dunvel_web_install() {
  local dir=$1
  local DUNVEL_PACKAGES=(emscripten chromium dpkg-dev librsvg2-bin fontconfig python3-fonttools)
  # node and npm may come from another packaging than Debian's; take Debian's
  # only when there are none.
  command -v node >/dev/null 2>&1 || DUNVEL_PACKAGES+=(nodejs)
  command -v npm >/dev/null 2>&1 || DUNVEL_PACKAGES+=(npm)
  dunvel_install_packages || return 1
  if [ ! -f "$dir/node/node_modules/puppeteer-core/package.json" ]; then
    mkdir -p "$dir/node"
    (cd "$dir/node" && [ -f package.json ] || echo '{"private": true}' >package.json)
    PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$dir/node" --no-audit --no-fund --silent \
      puppeteer-core@22 || return 1
  fi
}

# dunvel_web_build DIR NATIVE_DIR: the wasm libraries (cached in DIR/deps),
# the native tree's assets staged in DIR/stage, the game in DIR/game and the
# site in DIR/dist (the data in packs, fetched by the page).
dunvel_web_build() {
  local dir native
  dir=$(realpath -m "$1")
  native=$(realpath -m "$2")
  export NODE_PATH=/usr/share/nodejs
  if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNVEL_WERROR=ON >/dev/null || return 1
  fi
  cmake --build "$native" --parallel "$(nproc)" --target assets || return 1
  tools/web/deps.sh "$dir/deps" || return 1
  tools/web/stage.sh "$native/assets" "$dir/stage" || return 1
  # Box2D is compiled with the game from the source deps.sh fetched.
  local box2d
  box2d=$(find "$dir/deps/src" -maxdepth 1 -mindepth 1 -type d -name 'box2d-[0-9]*' | sort | tail -1)
  # A tree configured before warnings stopped the browser build is
  # configured again.
  if ! grep -qx 'DUNVEL_WERROR:BOOL=ON' "$dir/game/CMakeCache.txt" 2>/dev/null; then
    # The level compiler runs through node at build time; emcmake's runner
    # passes a flag node 20 refuses, and node's own fetch would take the
    # wasm file's path for an address.
    cmake -S . -B "$dir/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
      -DDUNVEL_WEB_PREFIX="$dir/deps/prefix" -DDUNVEL_ASSETS_DIR="$native/assets" \
      -DDUNVEL_BOX2D_SOURCE="$box2d" -DDUNVEL_BUILD_TESTS=OFF -DDUNVEL_WERROR=ON \
      -DDUNVEL_BUILD_BENCHMARKS=OFF >/dev/null || return 1
  fi
  cmake --build "$dir/game" --parallel "$(nproc)" || return 1
  /usr/bin/python3 tools/web/site.py "$dir/game" "$dir/stage" tools/web/page "$dir/dist"
}
