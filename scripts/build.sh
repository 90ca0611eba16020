#!/usr/bin/env bash
# Configures and builds into build/ (or $KESTROVA_BUILD_DIR).
#   scripts/build.sh            the program, its menu icon and manual page (what the package needs)
#   scripts/build.sh --program  only the program
#   scripts/build.sh --tests    everything, the test programs included (needs install-deps.sh --test)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROVA_BUILD_DIR:-$top/build}
tests=OFF
targets=()
case "${1:-}" in
  "") ;;
  --program) targets=(--target kestrova) ;;
  --tests) tests=ON ;;
  *) echo "usage: $0 [--program | --tests]" >&2; exit 2 ;;
esac
cmake -S "$top" -B "$build" -DKESTROVA_WERROR=ON -DKESTROVA_TESTS="$tests" >/dev/null
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
