#!/usr/bin/env bash
# The build refuses what it used to forgive: a climbing include in a layer's
# sources, and a missing file the build lists. Checked on throwaway trees of
# links to this source tree, so nothing here is ever changed.
# refuses.sh SOURCE_DIR
set -uo pipefail
src=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# The include check alone, on one-file fixtures: path | expected.
check() { # check INCLUDE-LINE
  local dir="$scratch/check"
  rm -rf "$dir" && mkdir -p "$dir/src/shell"
  printf '// a fixture\n%s\nint x;\n' "$1" >"$dir/src/shell/Fixture.cpp"
  echo "$dir/src/shell/Fixture.cpp" >"$dir/list"
  cmake -DLIST="$dir/list" -DROOT="$dir" -DSTAMP="$dir/stamp" \
    -P "$src/cmake/check-includes.cmake" >"$dir/out" 2>&1
  local rc=$?
  [ $rc -eq 0 ] && [ ! -f "$dir/stamp" ] && fail "passed without a stamp: $1"
  [ $rc -ne 0 ] && ! grep -q 'src/shell/Fixture.cpp' "$dir/out" && fail "no file named: $1"
  return $rc
}
while IFS='|' read -r line want; do
  [ -z "$line" ] && continue
  if check "$line"; then got=pass; else got=refused; fi
  [ "$got" = "$want" ] || fail "'$line': $got, wanted $want"
done <<'CASES'
#include "../game/GameCR.h"|refused
#include <../game/GameCR.h>|refused
  #  include "../../engine/src/Texture.h"|refused
#include "game/../game/GameCR.h"|refused
#include "..\game\GameCR.h"|refused
#include "shell/Score.h"|pass
#include <engine/Node.h>|pass
#include "..hidden.h"|pass
#include <vector> // ../ in a comment|pass
CASES

# mirror DIR: a tree of links to the source tree's own files, without its
# build trees; DIR's files can then be replaced one by one.
mirror() {
  mkdir -p "$1"
  local entry
  for entry in "$src"/* "$src"/.clang-format; do
    case $(basename "$entry") in build*) continue ;; esac
    cp -rs "$entry" "$1/"
  done
}
configure() { # configure SOURCE BUILD
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNVEL_BUILD_TESTS=OFF \
    -DDUNVEL_BUILD_BENCHMARKS=OFF >"$2.log" 2>&1
}

# A file of the engine's sources moved away: configuring fails and says which.
mirror "$scratch/no-render"
rm "$scratch/no-render/engine/sources-render.cmake"
if configure "$scratch/no-render" "$scratch/no-render-build"; then
  fail "configured without engine/sources-render.cmake"
elif ! grep -q 'sources-render.cmake' "$scratch/no-render-build.log"; then
  fail "the configure error does not name sources-render.cmake"
  cat "$scratch/no-render-build.log"
fi

# A layer reaching up to the game screen by a climbing path: the build fails.
mirror "$scratch/climb"
victim=src/shell/Score.cpp
rm "$scratch/climb/$victim"
{ echo '#include "../game/GameCR.h"'; cat "$src/$victim"; } >"$scratch/climb/$victim"
if ! configure "$scratch/climb" "$scratch/climb-build"; then
  fail "the tree with the climbing include does not configure"
  cat "$scratch/climb-build.log"
elif cmake --build "$scratch/climb-build" --target layer_includes >"$scratch/climb.log" 2>&1; then
  fail "built with a climbing include in $victim"
elif ! grep -q "$victim" "$scratch/climb.log"; then
  fail "the build error does not name $victim"
  cat "$scratch/climb.log"
fi

[ $fails -eq 0 ] && echo "ok"
exit $((fails > 0))
