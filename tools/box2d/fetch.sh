#!/usr/bin/env bash
# Fetches and unpacks Debian's box2d source package into DIR/source, through
# a private apt configuration in DIR (the machine's sources with deb-src
# added), so the machine's apt is left as it is.
# Usage: tools/box2d/fetch.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
source "$(dirname "$0")/../private-apt.sh"
dunvel_private_apt "$dir"
mkdir -p "$dir/src"
apt-get update -q >"$dir/apt/update.log" 2>&1 ||
  { echo "apt-get update failed (see $dir/apt/update.log)" >&2; exit 1; }
rm -rf "$dir/src" && mkdir -p "$dir/src"
(cd "$dir/src" && apt-get source -q --download-only box2d >"$dir/apt/source.log" 2>&1) ||
  { echo "apt-get source box2d failed (see $dir/apt/source.log)" >&2; exit 1; }
(cd "$dir/src" && dpkg-source --no-check -x ./*.dsc >/dev/null)
tree=$(find "$dir/src" -maxdepth 1 -mindepth 1 -type d -name 'box2d-[0-9]*' | sort | tail -1)
[ -n "$tree" ] || { echo "no unpacked box2d source in $dir/src" >&2; exit 1; }
ln -sfn "$tree" "$dir/source"
