# Sourced by the scripts that fetch Debian source packages.
# dunvel_private_apt DIR: an apt configuration in DIR/apt with the machine's
# own sources, each also for source packages, so that `apt-get source` works
# while the machine's apt is left as it is. Exports APT_CONFIG.
dunvel_private_apt() {
  local dir=$1 f
  mkdir -p "$dir/apt/lists/partial" "$dir/apt/archives/partial" "$dir/apt/sources.list.d"
  : >"$dir/apt/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb deb-src/' "$f" >"$dir/apt/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >>"$dir/apt/sources.list" || true
    grep -E '^deb ' /etc/apt/sources.list >>"$dir/apt/sources.list" || true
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
}
