# Sourced by the scripts that need a display. start_xvfb_unless_display starts a private Xvfb
# when DISPLAY is unset and exports DISPLAY; its pid is left in xvfb_pid for the caller's clean-up.
# -noreset keeps the server (and its root properties) alive when its last client leaves.
xvfb_pid=
start_xvfb_unless_display() {
  [[ -z "${DISPLAY:-}" ]] || return 0
  local n
  for n in $(seq 90 130); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb on :$n did not come up" >&2
    return 1
  done
  echo "no free display number for Xvfb" >&2
  return 1
}
