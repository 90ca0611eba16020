#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Without a display it starts
# its own Xvfb; -noreset keeps the server (and its root properties) alive between clients.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROVA_BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh" --test
"$top/scripts/build.sh" --tests

source "$top/scripts/lib/xvfb.sh"
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb_unless_display

cd "$build"
ctest --output-on-failure -j 2
for extra in "$top"/scripts/check-*.sh; do
  [[ -x "$extra" ]] && "$extra" "$build"
done
true
