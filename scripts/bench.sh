#!/usr/bin/env bash
# Builds the benchmarks and runs them once; prints the table that the README shows.
#   scripts/bench.sh [kestrova_bench options, e.g. --runs 21 --idle-seconds 10]
# Everything runs in a mount namespace of its own whose /tmp is a fresh folder on the real /tmp's
# file system, with an Xvfb of its own in it: the measured programs write /tmp/Kestrova.sh, which
# must neither disturb nor be disturbed by anything else running on the machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROVA_BENCH_BUILD_DIR:-$top/build-bench}

if [[ "${1:-}" != --inside ]]; then
  cmake -S "$top" -B "$build" -DKESTROVA_BENCH=ON >/dev/null
  cmake --build "$build" --target kestrova_bench
  tmp=$(mktemp -d /tmp/kestrova-bench.XXXXXX)
  chmod 1777 "$tmp"
  trap 'rm -rf "$tmp"' EXIT
  # Root also raises the priority a little, so that other jobs on a shared machine (builds)
  # stretch the figures less; Kestrova and its yardsticks run at the same priority.
  if [[ $(id -u) -eq 0 ]]; then unshare=(nice -n -10 unshare --mount --propagation private)
  else unshare=(unshare --map-root-user --mount --propagation private); fi
  "${unshare[@]}" "$0" --inside "$tmp" "$build" "$@"
  exit
fi

shift
tmp=$1 build=$2
shift 2
mount --bind "$tmp" /tmp
# Only the socket in the private /tmp: the abstract one is shared with the whole machine.
Xvfb :1 -screen 0 1280x1024x24 -noreset -nolisten tcp -nolisten local >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf /tmp/* /tmp/.[!.]* 2>/dev/null || true' EXIT
export DISPLAY=:1
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "bench: Xvfb did not start" >&2; exit 1; }

terminal_dir=/tmp/bench-terminal
mkdir -p "$terminal_dir"
ln -s "$build/kestrova_bench_terminal" "$terminal_dir/xterm"
"$build/kestrova_bench" --program "$build/kestrova" --baseline "$build/kestrova_baseline" \
  --terminal-dir "$terminal_dir" "$@"
