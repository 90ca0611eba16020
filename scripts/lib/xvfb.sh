# Sourced by the scripts that need a display. start_private_xvfb starts an Xvfb of the script's
# own, on a display number the server itself found free (-displayfd: it tries each number until
# it can listen, abstract sockets included, and then reports it), and exports DISPLAY for it, so
# that nothing runs on a display the script was started from. Its pid is left in xvfb_pid for
# the caller's clean-up (stop_private_xvfb). -noreset keeps the server (and its root properties)
# alive when its last client leaves.
xvfb_pid=
start_private_xvfb() {
  local dir number=
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$dir/display" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  # The server writes the number once it accepts connections; end-of-file means it died.
  read -r -t 30 number <"$dir/display" || true
  rm -rf "$dir"
  if [[ -z "$number" ]]; then
    echo "Xvfb did not start" >&2
    stop_private_xvfb
    return 1
  fi
  export DISPLAY=":$number"
}
stop_private_xvfb() {
  [[ -n "$xvfb_pid" ]] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
