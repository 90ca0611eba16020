#!/usr/bin/env bash
# Builds the benchmarks and runs them once; prints the table that the README shows.
#   [KESTROVA_GTK=auto|2|3] scripts/bench.sh [kestrova_bench options, e.g. --runs 21]
# KESTROVA_GTK picks the toolkit as for the build (unset: the build's own default); each toolkit
# gets a build folder of its own, build-bench/ and build-bench-gtk3/, so that the two never
# reconfigure each other.
# Everything runs in mount and network namespaces of its own: /tmp is a fresh folder on the real
# /tmp's file system, with an Xvfb of its own in it, since the measured programs write
# /tmp/Kestrova.sh, which must neither disturb nor be disturbed by anything else on the machine;
# the network namespace fences abstract sockets, which a private /tmp does not: Xvfb opens none
# (-nolisten local; its one socket is in our /tmp, so display :1 is ours alone), and whatever
# else opens one during the run meets nothing of the machine's. The user's runtime folder is one
# of our own too: there GTK 3's accessibility bridge looks for a bus of the display's number
# (at-spi/bus_1), and another run's socket there would have it wait for a reply.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
gtk=${KESTROVA_GTK:-}
case "$gtk" in
  "" | auto | 2) default_build=$top/build-bench ;;
  3) default_build=$top/build-bench-gtk3 ;;
  *) echo "bench: KESTROVA_GTK is '$gtk': use auto, 2 or 3" >&2; exit 1 ;;
esac
build=${KESTROVA_BENCH_BUILD_DIR:-$default_build}

if [[ "${1:-}" != --inside ]]; then
  configure=(-DKESTROVA_BENCH=ON)
  [[ -n "$gtk" ]] && configure+=("-DKESTROVA_GTK=$gtk")
  cmake -S "$top" -B "$build" "${configure[@]}" >/dev/null
  cmake --build "$build" --target kestrova_bench -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))"
  tmp=$(mktemp -d /tmp/kestrova-bench.XXXXXX)
  chmod 1777 "$tmp"
  trap 'rm -rf "$tmp"' EXIT
  # Root also raises the priority a little, so that other jobs on a shared machine (builds)
  # stretch the figures less; Kestrova and its yardsticks run at the same priority.
  if [[ $(id -u) -eq 0 ]]; then unshare=(nice -n -10 unshare --mount --net --propagation private)
  else unshare=(unshare --map-root-user --mount --net --propagation private); fi
  "${unshare[@]}" "$0" --inside "$tmp" "$build" "$@"
  exit
fi

shift
tmp=$1 build=$2
shift 2
mount --bind "$tmp" /tmp
# Display :1 is ours alone: its one socket is in the private /tmp.
Xvfb :1 -screen 0 1280x1024x24 -noreset -nolisten tcp -nolisten local >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf /tmp/* /tmp/.[!.]* 2>/dev/null || true' EXIT
export DISPLAY=:1
export XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "bench: Xvfb did not start" >&2; exit 1; }

terminal_dir=/tmp/bench-terminal
mkdir -p "$terminal_dir"
ln -s "$build/kestrova_bench_terminal" "$terminal_dir/xterm"
"$build/kestrova_bench" --program "$build/kestrova" --baseline "$build/kestrova_baseline" \
  --terminal-dir "$terminal_dir" "$@"
