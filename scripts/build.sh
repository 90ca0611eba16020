#!/usr/bin/env bash
# Configures and builds into build/ (or $KESTROVA_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROVA_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DKESTROVA_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
