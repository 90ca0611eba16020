#!/usr/bin/env bash
# Configures and builds into build/ (or $KESTROVA_BUILD_DIR).
#   scripts/build.sh            the program, its menu icon and manual page (what the package needs)
#   scripts/build.sh --program  only the program
#   scripts/build.sh --tests    everything, the test programs included (needs install-deps.sh --test)
# KESTROVA_GTK=2 or 3 builds with that GTK; unset (or auto), with GTK 2 where its development files
# are installed and GTK 3 where not. Warnings stay warnings: a new one from a newer library must
# not stop a user's build. The project's own checks set KESTROVA_WERROR=ON to make them errors.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROVA_BUILD_DIR:-$top/build}
gtk=${KESTROVA_GTK:-auto}
werror=${KESTROVA_WERROR:-OFF}
tests=OFF
targets=()
case "${1:-}" in
  "") ;;
  --program) targets=(--target kestrova) ;;
  --tests) tests=ON ;;
  *) echo "usage: $0 [--program | --tests]" >&2; exit 2 ;;
esac
case "$gtk" in
  auto | 2 | 3) ;;
  *) echo "build.sh: KESTROVA_GTK must be 2, 3 or auto, not '$gtk'" >&2; exit 2 ;;
esac
case "$werror" in
  ON | OFF) ;;
  *) echo "build.sh: KESTROVA_WERROR must be ON or OFF, not '$werror'" >&2; exit 2 ;;
esac
# Each setting given every time, so that the same command gives the same build whatever an
# earlier one left in the cache.
cmake -S "$top" -B "$build" -DKESTROVA_GTK="$gtk" -DKESTROVA_WERROR="$werror" \
  -DKESTROVA_TESTS="$tests" >/dev/null
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
