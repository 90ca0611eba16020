# Sourced by the scripts that run tests. in_private_tmp CMD... runs CMD in a mount namespace of
# its own whose /tmp is a fresh folder on the real /tmp's file system, so that the tests' writes
# of /tmp/Kestrova.sh never meet anybody's script, nor another run's. Root gets a plain mount
# namespace; anyone else a user namespace as well, mapped to root in it: there no other user
# exists, so the tests that act as other users skip.
in_private_tmp() {
  local dir status=0
  dir=$(mktemp -d /tmp/kestrova-tests.XXXXXX) || return 1
  chmod 1777 "$dir"
  local unshare=(unshare --mount --propagation private)
  [[ $(id -u) -eq 0 ]] || unshare=(unshare --map-root-user --mount --propagation private)
  "${unshare[@]}" bash -c 'mount --bind "$1" /tmp && shift && exec "$@"' in_private_tmp "$dir" "$@" ||
    status=$?
  rm -rf "$dir"
  return $status
}
