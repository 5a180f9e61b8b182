#!/usr/bin/env bash
# Fetches and unpacks Debian's box2d source package into DIR/source, through
# a private apt configuration in DIR (the machine's sources with deb-src
# added), so the machine's apt is left as it is.
# Usage: tools/box2d/fetch.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
mkdir -p "$dir/apt/lists/partial" "$dir/apt/archives/partial" "$dir/apt/sources.list.d" "$dir/src"
: >"$dir/apt/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb deb-src/' "$f" >"$dir/apt/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >>"$dir/apt/sources.list" || true
fi
cat >"$dir/apt/apt.conf" <<CONF
Dir::Etc::sourcelist "$dir/apt/sources.list";
Dir::Etc::sourceparts "$dir/apt/sources.list.d";
Dir::State::lists "$dir/apt/lists";
Dir::Cache::archives "$dir/apt/archives";
Dir::Cache "$dir/apt";
APT::Sandbox::User "root";
CONF
export APT_CONFIG=$dir/apt/apt.conf
apt-get update -q >"$dir/apt/update.log" 2>&1 ||
  { echo "apt-get update failed (see $dir/apt/update.log)" >&2; exit 1; }
rm -rf "$dir/src" && mkdir -p "$dir/src"
(cd "$dir/src" && apt-get source -q --download-only box2d >"$dir/apt/source.log" 2>&1) ||
  { echo "apt-get source box2d failed (see $dir/apt/source.log)" >&2; exit 1; }
(cd "$dir/src" && dpkg-source --no-check -x ./*.dsc >/dev/null)
tree=$(find "$dir/src" -maxdepth 1 -mindepth 1 -type d -name 'box2d-[0-9]*' | sort | tail -1)
[ -n "$tree" ] || { echo "no unpacked box2d source in $dir/src" >&2; exit 1; }
ln -sfn "$tree" "$dir/source"
