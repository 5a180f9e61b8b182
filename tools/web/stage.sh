#!/usr/bin/env bash
# Stages the data the browser build packs as /assets: a native tree's
# generated assets (without CMake's own files) and the font files the game's
# fonts.conf resolves to on this machine, listed in fonts/fonts.txt for the
# engine's web font table (there is no fontconfig in the browser). A large
# font (the Chinese one) is packed cut down to the characters of the game's
# texts; the whole file goes beside the site, fetched when a text (a notice)
# needs more.
# Usage: tools/web/stage.sh NATIVE_ASSETS_DIR OUT_DIR
#   OUT_DIR/pack: packed as /assets; OUT_DIR/site: extra files of the site;
#   OUT_DIR/stamp: touched when either changed.
set -euo pipefail
sources=$(cd "$(dirname "$0")/../.." && pwd)
assets=$(realpath "$1")
out=$(realpath -m "$2")
next=$out.next
rm -rf "$next"
mkdir -p "$next/pack/fonts" "$next/site/fonts"
# Of the pictures drawn at twice the pixels (name@2x.png), only those of the
# controls and numbers seen on most screens: all of them would take the
# site far past 8 MB.
twice=(-name '*@2x.*' ! -name 'btn_menu_cross_item*' ! -name 'btn_stop@*' ! -name 'btn_back@*'
  ! -name 'btn_start@*' ! -name 'btn_help@*' ! -name 'btn_sound@*' ! -name 'btn_fail_*'
  ! -name 'p[0-9]@*' ! -name 'score*' ! -name 'highscore@*' ! -name 'tool_plate@*'
  ! -name 'add@*' ! -name 'less@*' ! -name 'lock@*')
(cd "$assets" && find . -type f ! -path './CMakeFiles/*' ! -name '*.cmake' ! -name Makefile \
  ! -name fonts.conf ! \( "${twice[@]}" \) -print0 | xargs -0 cp --parents -t "$next/pack")

# The game's font mapping on top of the system's, as the native build reads it.
conf=$next/resolve.conf
cat >"$conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <include ignore_missing="no">$assets/fonts.conf</include>
</fontconfig>
CONF
table=$next/pack/fonts/fonts.txt
cat >"$table" <<'HEAD'
# family<TAB>file<TAB>family of the file, from the game's fonts.conf; "*" is
# the face for characters the others lack, "+" the whole of it on the site.
HEAD
# Every character the game's own texts use (the page's notes drawn in the
# game's look among them), and all of ASCII.
chars=$next/chars.txt
/usr/bin/python3 - "$sources/src" "$sources/engine/src/web/page.js" >"$chars" <<'PY'
import pathlib, sys
chars = {chr(c) for c in range(0x20, 0x7F)} | {"\uFFFD"}
root, page = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for p in [*root.rglob("*"), page]:
    if p.suffix in (".cpp", ".h", ".js"):
        chars |= {c for c in p.read_text("utf-8") if ord(c) > 0x7F}
sys.stdout.write("".join(sorted(chars)))
PY
resolve() {
  local asked=$1 pattern=$2 line file family name packed whole
  line=$(FONTCONFIG_FILE=$conf fc-match -f '%{file}\t%{family[0]}' "$pattern")
  file=${line%%$'\t'*}
  family=${line#*$'\t'}
  [ -f "$file" ] || { echo "stage: no font file for \"$asked\"" >&2; exit 1; }
  name=$(basename "$file")
  packed=$name
  if [ "$(stat -c %s "$file")" -gt 1048576 ]; then
    packed=${name%.*}-game.ttf
    [ -f "$next/pack/fonts/$packed" ] ||
      /usr/bin/python3 -m fontTools.subset "$file" --font-number=0 --text-file="$chars" \
        --output-file="$next/pack/fonts/$packed" 2>/dev/null
    # Named by its content beside the page, as every file a host may keep.
    whole=${name%.*}.$(sha256sum "$file" | cut -c1-12).${name##*.}
    cp -n "$file" "$next/site/fonts/$whole"
    [ "$asked" = '*' ] && printf '+\tfonts/%s\t%s\n' "$whole" "$family" >>"$table"
  else
    cp -n "$file" "$next/pack/fonts/"
  fi
  printf '%s\tfonts/%s\t%s\n' "$asked" "$packed" "$family" >>"$table"
}
grep -o '<test[^>]*name="family"><string>[^<]*</string>' "$assets/fonts.conf" |
  sed 's/.*<string>\(.*\)<\/string>/\1/' | sort -u | while read -r family; do
  resolve "$family" "$family"
done
# The face for characters the asked font lacks, as Label asks fontconfig.
resolve '*' ':lang=zh-cn'
rm "$conf" "$chars"

# Unchanged data keeps its stamp, so the game is not linked again for nothing.
if [ -d "$out" ] && diff -rq "$next" "$out" --exclude=stamp >/dev/null 2>&1; then
  rm -rf "$next"
else
  rm -rf "$out"
  mv "$next" "$out"
  touch "$out/stamp"
fi
