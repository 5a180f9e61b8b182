#!/usr/bin/env bash
# Lays out the site: the page, its manifest and icons, the built game, and a
# service worker whose cache list and version are those of these very files.
# Files of EXTRA_DIR (the whole fonts, fetched only when needed) join the site
# in their folders, outside the list: the worker caches them once fetched.
# Usage: tools/web/dist.sh GAME_BUILD_DIR DIST_DIR [EXTRA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "$1")
dist=$(realpath -m "$2")
rm -rf "$dist.next"
mkdir -p "$dist.next"
cp "$here/page/index.html" "$here/page/manifest.webmanifest" "$here/page/icon.svg" "$dist.next/"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$here/page/icon.svg" -o "$dist.next/icon-$size.png"
done
cp "$game/dunvel.js" "$game/dunvel.wasm" "$game/dunvel.data" "$dist.next/"

files=$(cd "$dist.next" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
[ -n "${3:-}" ] && cp -r "$3"/. "$dist.next/"
version=$(cd "$dist.next" && cat $files "$here/page/sw.js" | sha256sum | cut -c1-16)
list=$(printf '"./",'; for f in $files; do printf '"%s",' "$f"; done)
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" "$here/page/sw.js" >"$dist.next/sw.js"
rm -rf "$dist"
mv "$dist.next" "$dist"
echo "-- site in $dist (version $version)"
