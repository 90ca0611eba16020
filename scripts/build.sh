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
# What BUILD's cache holds for NAME.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
# Whether $build is configured and generated from this source with these very settings, and for
# auto with the toolkit auto would take now (CMakeLists.txt's test), so that configuring again
# would change nothing. Configuring takes seconds and a second run.sh should open the window at
# once; the build itself configures again when a CMake file has changed.
configured_alike() {
  [[ -f "$build/CMakeCache.txt" && (-f "$build/Makefile" || -f "$build/build.ninja") ]] || return 1
  local version=$gtk
  if [[ $gtk == auto ]]; then
    if pkg-config --exists gtk+-2.0 x11 2>/dev/null; then version=2; else version=3; fi
  fi
  [[ "$(cached CMAKE_HOME_DIRECTORY)" == "$top" && "$(cached KESTROVA_GTK)" == "$gtk" &&
    "$(cached KESTROVA_GTK_VERSION)" == "$version" && "$(cached KESTROVA_WERROR)" == "$werror" &&
    "$(cached KESTROVA_TESTS)" == "$tests" ]]
}
# Each setting given every time, so that the same command gives the same build whatever an
# earlier one left in the cache.
if ! configured_alike; then
  cmake -S "$top" -B "$build" -DKESTROVA_GTK="$gtk" -DKESTROVA_WERROR="$werror" \
    -DKESTROVA_TESTS="$tests" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
