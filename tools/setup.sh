#!/usr/bin/env bash
# Shared by ./play and ./test: installs the missing Debian packages and
# configures and builds one tree. Source it; it defines functions only.

DUNVEL_PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libsqlite3-dev libcurl4-openssl-dev libfontconfig-dev libtinyxml2-dev
  libcairo2-dev libpango1.0-dev librsvg2-dev libmp3lame-dev libjpeg-dev libpng-dev
  fluidsynth fluid-soundfont-gm
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  clang libclang-rt-14-dev
  fonts-wqy-microhei fonts-comfortaa fonts-dejavu-core
  dpkg-dev patch appstream desktop-file-utils strace lintian
  xvfb xdotool x11-utils x11-xserver-utils mesa-utils
)

dunvel_missing_packages() {
  local pkg missing=()
  for pkg in "${DUNVEL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

dunvel_install_packages() {
  local missing
  missing=$(dunvel_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing Debian packages: $missing"
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
  if [ "$(id -u)" -eq 0 ]; then
    "${apt[@]}" update -q && "${apt[@]}" install -y -q $missing && return 0
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo "${apt[@]}" update -q && sudo "${apt[@]}" install -y -q $missing && return 0
  fi
  echo "Could not install the packages. Run this as root, then try again:" >&2
  echo "  apt-get install -y $missing" >&2
  return 1
}

# dunvel_build DIR [cmake options...]: configures (once) and builds a tree.
dunvel_build() {
  local dir=$1
  shift
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "${generator[@]}" "$@" || return 1
  else
    cmake -S . -B "$dir" "$@" >/dev/null || return 1
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}

# dunvel_clang_tree DIR: a tree configured with another compiler than clang
# is configured afresh (CMake cannot switch compilers in place).
dunvel_clang_tree() {
  local cache="$1/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$cache"; then
    rm -rf "$cache" "$1/CMakeFiles"
  fi
}

# Fails when a C++ source differs from the repository's clang-format style.
dunvel_check_format() {
  local files
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
  else
    files=$(find engine src tests tools benchmarks -name '*.cpp' -o -name '*.h')
  fi
  # shellcheck disable=SC2086
  clang-format --dry-run --Werror $files
}
