# Sourced by the scripts that run tests. in_private_tmp CMD... runs CMD in a mount namespace of
# its own whose /tmp is a fresh folder on the real /tmp's file system, so that the tests' writes
# of /tmp/Kestrova.sh never meet anybody's script, nor another run's. Root gets a plain mount
# namespace; anyone else a user namespace as well, mapped to root in it: there no other user
# exists, so the tests that act as other users skip.
# XDG_RUNTIME_DIR becomes a folder in that /tmp as well: GTK 3's accessibility bridge and the
# AT-SPI bus launcher otherwise meet at ~/.cache/at-spi/bus_<display>, where another run on the
# same display number (in its own /tmp) leaves its bus, and GTK then warns on stderr.
in_private_tmp() {
  local dir status=0
  dir=$(mktemp -d /tmp/kestrova-tests.XXXXXX) || return 1
  chmod 1777 "$dir"
  local unshare=(unshare --mount --propagation private)
  [[ $(id -u) -eq 0 ]] || unshare=(unshare --map-root-user --mount --propagation private)
  "${unshare[@]}" bash -c 'mount --bind "$1" /tmp && shift &&
    export XDG_RUNTIME_DIR=/tmp/runtime && mkdir -m 700 "$XDG_RUNTIME_DIR" && exec "$@"' in_private_tmp "$dir" "$@" ||
    status=$?
  rm -rf "$dir"
  return $status
}
