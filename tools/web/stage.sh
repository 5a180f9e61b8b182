#!/usr/bin/env bash
# Stages the data the browser build packs as /assets: a native tree's
# generated assets (without CMake's own files) and the font files the game's
# fonts.conf resolves to on this machine, listed in fonts/fonts.txt for the
# engine's web font table (there is no fontconfig in the browser).
# Usage: tools/web/stage.sh NATIVE_ASSETS_DIR OUT_DIR
set -euo pipefail
assets=$(realpath "$1")
out=$(realpath -m "$2")
next=$out.next
rm -rf "$next"
mkdir -p "$next/fonts"
(cd "$assets" && find . -type f ! -path './CMakeFiles/*' ! -name '*.cmake' ! -name Makefile \
  ! -name fonts.conf -print0 | xargs -0 cp --parents -t "$next")

# The game's font mapping on top of the system's, as the native build reads it.
conf=$next/fonts/resolve.conf
cat >"$conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <include ignore_missing="no">$assets/fonts.conf</include>
</fontconfig>
CONF
table=$next/fonts/fonts.txt
echo "# family<TAB>file<TAB>family of the file, from the game's fonts.conf" >"$table"
resolve() {
  local asked=$1 pattern=$2 line file family
  line=$(FONTCONFIG_FILE=$conf fc-match -f '%{file}\t%{family[0]}' "$pattern")
  file=${line%%$'\t'*}
  family=${line#*$'\t'}
  [ -f "$file" ] || { echo "stage: no font file for \"$asked\"" >&2; exit 1; }
  cp -n "$file" "$next/fonts/"
  printf '%s\tfonts/%s\t%s\n' "$asked" "$(basename "$file")" "$family" >>"$table"
}
grep -o '<test[^>]*name="family"><string>[^<]*</string>' "$assets/fonts.conf" |
  sed 's/.*<string>\(.*\)<\/string>/\1/' | sort -u | while read -r family; do
  resolve "$family" "$family"
done
# The face for characters the asked font lacks, as Label asks fontconfig.
resolve '*' ':lang=zh-cn'
rm "$conf"

rm -rf "$out"
mv "$next" "$out"
