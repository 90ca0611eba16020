#!/usr/bin/env bash
# Takes docs/screenshot.png from the real window, so that the README shows what users get; a GTK 3
# build's goes to docs/screenshot-gtk3.png, to be set beside it.
# Run it again after the window changes. The window is drawn on an Xvfb of its own.
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default: build/, built first if needed)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${KESTROVA_BUILD_DIR:-$top/build}}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$top" -B "$build" >/dev/null
fi
out="$top/docs/screenshot.png"
if grep -qx 'KESTROVA_GTK_VERSION:INTERNAL=3' "$build/CMakeCache.txt"; then
  out="$top/docs/screenshot-gtk3.png"
fi
cmake --build "$build" --target kestrova -j "$(nproc)" >/dev/null

source "$top/scripts/lib/xvfb.sh"
kestrova_pid=
cleanup() {
  [[ -n "$kestrova_pid" ]] && kill "$kestrova_pid" 2>/dev/null || true
  stop_private_xvfb
}
trap cleanup EXIT

start_private_xvfb

"$build/kestrova" &
kestrova_pid=$!
# The window names its process, so another window called Kestrova cannot be taken instead.
window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$kestrova_pid" --name '^Kestrova' |
         head -n 1) || true
if [[ -z "$window" ]]; then
  echo "screenshot: the Kestrova window did not appear" >&2
  exit 1
fi
# Keep the pointer off the controls, so that no tooltip or hover shows, and let GTK draw.
xdotool mousemove 0 0 2>/dev/null || true
sleep 1.5

mkdir -p "$(dirname "$out")"
# Without the time chunks the file only changes when the picture does.
import -window "$window" -strip -define png:exclude-chunks=date,time "png:$out.tmp"
mv "$out.tmp" "$out"
kill "$kestrova_pid"
wait "$kestrova_pid" 2>/dev/null || true
kestrova_pid=

echo "screenshot: $(identify -format '%wx%h' "$out") pixels written to ${out#"$top"/}"
