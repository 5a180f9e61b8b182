#!/usr/bin/env bash
# package-test.sh BUILD_DIR SOURCE_DIR APP_ID
# Builds the .deb, checks what it declares and holds, unpacks it into a
# scratch root (dpkg -x, no installation) and starts the game from there,
# headless: it must draw its home screen from the unpacked assets alone.
set -euo pipefail

build=$1 source=$2 id=$3
scratch=$build/package-test
rm -rf "$scratch"
mkdir -p "$scratch"
fail() {
  echo "package test: $*" >&2
  exit 1
}
# "W x H" of a PNG: its header's big-endian width and height, bytes 16 to 23.
png_size() {
  local b
  read -ra b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) x $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
fi
deb=$(ls "$scratch"/out/dunvel_*.deb 2>/dev/null | head -n1)
data=$(ls "$scratch"/out/dunvel-data_*_all.deb 2>/dev/null | head -n1)
[ -f "$deb" ] || fail "cpack made no dunvel .deb"
[ -f "$data" ] || fail "cpack made no architecture-independent dunvel-data .deb"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$data" "$root"

# Debian's own checks, the pedantic ones included, find no error and no
# warning in either package.
if ! lintian --fail-on error,warning -EvIL +pedantic "$deb" "$data" >"$scratch/lintian.log" 2>&1; then
  cat "$scratch/lintian.log" >&2
  fail "lintian finds errors or warnings"
fi
if grep -E '^[EW]: ' "$scratch/lintian.log" >&2; then fail "lintian finds errors or warnings"; fi
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$data" Version)" = "$version" ] || fail "the two packages differ in version"
[[ $(dpkg-deb -f "$deb" Depends) == *"dunvel-data (= $version)"* ]] || fail "dunvel does not depend on its own data"
# The binary package holds no game data, the data package no program.
[ -z "$(dpkg-deb -c "$deb" | grep -F ./usr/share/dunvel/)" ] || fail "game data in the binary package"
[ -z "$(dpkg-deb -c "$data" | grep -E './usr/(games|bin)/')" ] || fail "a program in the data package"
for package in dunvel dunvel-data; do
  doc=$root/usr/share/doc/$package
  [ -f "$doc/copyright" ] || fail "no copyright file for $package"
  zcat "$doc/changelog.gz" | head -n1 | grep -qF "dunvel ($version)" ||
    fail "the changelog of $package does not begin with version $version"
done

# Every library the binary links is declared through the package that
# ships it, and so are the fonts the labels ask for.
depends=$(dpkg-deb -f "$deb" Depends)
declared=" $(echo "$depends" | sed -e 's/([^)]*)//g' -e 's/[,|]/ /g' | tr -s ' ') "
binary=$root/usr/games/dunvel
[ -x "$binary" ] || fail "no executable usr/games/dunvel"
needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf found no libraries"
for lib in $needed; do
  path=$(ldd "$binary" | awk -v lib="$lib" '$1 == lib { print $3 }')
  [ -n "$path" ] || fail "$lib is not found on this system"
  owner=
  for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
    owner=$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && break
  done
  [ -n "$owner" ] || fail "no Debian package owns $path"
  [[ $declared == *" $owner "* ]] || fail "$lib comes from $owner, which Depends ($depends) lacks"
done
for font in fonts-wqy-microhei fonts-comfortaa; do
  [[ $declared == *" $font "* ]] || fail "Depends ($depends) lacks $font"
done

# The desktop files in their usual places, valid, with the icon in every size.
share=$root/usr/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no $desktop"
[ -f "$metainfo" ] || fail "no $metainfo"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=dunvel" "$desktop" || fail "the desktop entry starts something else"
grep -qx "StartupWMClass=$id" "$desktop" || fail "the desktop entry does not name the window class $id"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
for tag in '<url type="homepage">' '<project_license>' '<screenshot type="default">'; do
  grep -qF "$tag" "$metainfo" || fail "the metainfo lacks $tag"
done
# Every screenshot listed was taken by this build, at the size it states.
shots=$build/packaging/screenshots
listed=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\3 \1 x \2|p' "$metainfo")
[ -n "$listed" ] || fail "the metainfo lists no screenshot"
while read -r name size; do
  [ -f "$shots/$name" ] || fail "screenshot $name was not taken"
  dims=$(png_size "$shots/$name")
  [ "$dims" = "$size" ] || fail "screenshot $name measures $dims, the metainfo says $size"
done <<<"$listed"
# The manual page documents every option of --help and is in section 6.
manual=$root/usr/share/man/man6/dunvel.6.gz
[ -f "$manual" ] || fail "no manual page in section 6"
page=$(zcat "$manual" | sed 's/\\-/-/g')
for option in $("$binary" --help | grep -oE -- '--[a-z-]+' | sort -u); do
  [[ $page == *"$option"* ]] || fail "the manual page lacks $option"
done
for size in 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$png" ] || fail "no ${size} px icon"
  dims=$(png_size "$png")
  [ "$dims" = "$size x $size" ] || fail "the ${size} px icon measures $dims"
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
[ -f "$share/dunvel/fonts.conf" ] || fail "no assets in usr/share/dunvel"
# Dense screens take the pictures drawn at twice the pixels: they come along.
for name in btn_start wood1_1; do
  [ -f "$share/dunvel/$name@2x.png" ] || fail "no $name@2x.png among the assets"
  read -r w _ h <<<"$(png_size "$share/dunvel/$name.png")"
  dims=$(png_size "$share/dunvel/$name@2x.png")
  [ "$dims" = "$((2 * w)) x $((2 * h))" ] || fail "$name@2x.png measures $dims, $name.png $w x $h"
done
leftovers=$(find "$share/dunvel" -name CMakeFiles -o -name '*.cmake')
[ -z "$leftovers" ] || fail "build files among the assets: $leftovers"

# The unpacked game, started headless with no asset folder given, draws its
# home screen, and every asset it opens comes from the unpacked tree.
cat >"$scratch/shot.txt" <<EOF
wait 1
screenshot $scratch/home.png
quit
EOF
if ! env -u DUNVEL_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  strace -f -qq -e trace=open,openat -o "$scratch/opened.txt" \
  "$binary" --headless --script "$scratch/shot.txt" --data-dir "$scratch/data" \
  --notice-url http://127.0.0.1:9/pushinfo.asp >"$scratch/run.log" 2>&1; then
  cat "$scratch/run.log" >&2
  fail "the unpacked game failed"
fi
[ -f "$scratch/home.png" ] || fail "no screenshot"
dims=$(png_size "$scratch/home.png")
[ "$dims" = "800 x 480" ] || fail "the screenshot measures $dims, not 800 x 480"
# Successful opens only: the result follows "= ".
opened=$(grep -v '= -1' "$scratch/opened.txt" | sed -n 's/.*open[at]*([^"]*"\([^"]*\)".*/\1/p')
assets=$(echo "$opened" | grep -cE "^$root/usr/(games/\.\./)?share/dunvel/.*\.(png|jpg|plist|mp3|conf)$" || true)
[ "$assets" -ge 5 ] || fail "only $assets assets were opened from the unpacked tree"
outside=$(echo "$opened" | grep -E "^($build|$source)/" | grep -v "^$scratch/" || true)
[ -z "$outside" ] || fail "the unpacked game opened files of the build or source tree: $outside"
echo "package test: $(basename "$deb") holds a working game ($assets assets opened from it); Depends: $depends"
