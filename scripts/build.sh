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
program_only=no
case "${1:-}" in
  "") ;;
  --program) targets=(--target kestrova); program_only=yes ;;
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
# Whether $build is configured and generated from this source with these very settings, and for
# auto with the toolkit auto would take now (CMakeLists.txt's test), so that configuring again
# would change nothing. Configuring takes seconds and a second run.sh should open the window at
# once; the build itself configures again when a CMake file has changed.
configured_alike() {
  [[ -f "$build/CMakeCache.txt" && (-f "$build/Makefile" || -f "$build/build.ninja") ]] || return 1
  local version=$gtk key value
  if [[ $gtk == auto ]]; then
    if pkg-config --exists gtk+-2.0 x11 2>/dev/null; then version=2; else version=3; fi
  fi
  # NAME:TYPE=VALUE lines, read by bash itself: a process each costs on a loaded machine.
  local -A cache=()
  while IFS="=" read -r key value; do
    [[ -z "${key%%:*}" ]] || cache[${key%%:*}]=$value
  done <"$build/CMakeCache.txt"
  [[ "${cache[CMAKE_HOME_DIRECTORY]:-}" == "$top" && "${cache[KESTROVA_GTK]:-}" == "$gtk" &&
    "${cache[KESTROVA_GTK_VERSION]:-}" == "$version" &&
    "${cache[KESTROVA_WERROR]:-}" == "$werror" && "${cache[KESTROVA_TESTS]:-}" == "$tests" ]]
}
# Whether the program, in a build configured alike, was built by a --program build that started
# after the last change to every file of the source tree and to the installed packages (headers,
# libraries): then make would find nothing to do, and only asking it takes seconds on a loaded
# machine (a dozen cmake processes). The stamp, not the program: a make with nothing to do leaves
# the program's time as it was.
stamp=$build/program-built.stamp
program_current() {
  [[ -x "$build/kestrova" && -f "$stamp" ]] && configured_alike || return 1
  [[ ! /var/lib/dpkg/status -nt "$stamp" ]] || return 1
  [[ -z "$(find "$top" \( -path "$top/.git" -o -path "$top/build*" -o -path "$build" \) -prune \
    -o -newer "$stamp" -print -quit)" ]]
}
if [[ $program_only == yes ]] && program_current; then exit 0; fi
rm -f "$stamp"
# Each setting given every time, so that the same command gives the same build whatever an
# earlier one left in the cache.
if ! configured_alike; then
  cmake -S "$top" -B "$build" -DKESTROVA_GTK="$gtk" -DKESTROVA_WERROR="$werror" \
    -DKESTROVA_TESTS="$tests" >/dev/null
fi
# Stamped with the time the build began, so that a file changed while it ran still counts.
[[ $program_only == no ]] || touch "$stamp.new"
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
[[ $program_only == no ]] || mv "$stamp.new" "$stamp"
