#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test and then every check, each to its
# end, and closes with one summary line; fails when anything failed. The tests run on an Xvfb of
# their own even when DISPLAY is set: they must neither disturb nor depend on the desktop; and in
# a /tmp of their own (scripts/lib/private_tmp.sh), so that they never touch anybody's script.
# KESTROVA_GTK=2 or 3 tests that GTK's build (install-deps.sh and build.sh read it, and the checks
# follow the build's choice); unset, the machine's default.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROVA_BUILD_DIR:-$top/build}

check_name=test.sh
source "$top/scripts/lib/checks.sh"
source "$top/scripts/lib/private_tmp.sh"

# step NAME COMMAND...: runs it with its output shown and counts the result.
step() {
  local name=$1
  shift
  echo "== $name"
  "$@"
  local status=$?
  if [[ $status -eq 0 ]]; then pass "$name"; else fail "$name (exit status $status)"; fi
  return $status
}

# Prints "NAME: REASON" for each test of the last ctest run that skipped, with what GTEST_SKIP
# said, so that a run without root does not pass for a full one.
skipped_tests() {
  awk '/^[0-9]+\/[0-9]+ Test: / { name = $3; reason = "" }
       /: Skipped$/ { getline reason }
       index($0, "[  SKIPPED ] " name " (") == 1 { print name ": " (reason == "" ? "no reason given" : reason) }' \
    "$build/Testing/Temporary/LastTest.log" 2>/dev/null
}

# The tests and their Xvfb, inside the private /tmp; prints the skipped tests after ctest's own
# output.
run_tests() {
  source "$top/scripts/lib/xvfb.sh"
  trap stop_private_xvfb EXIT
  start_private_xvfb || { echo "no private Xvfb for the tests" >&2; return 1; }
  echo "a private Xvfb on $DISPLAY and a private /tmp"
  ctest --test-dir "$build" --output-on-failure -j 2
}
export -f run_tests
export top build

# Without what it needs the build can only fail further on, in words less clear than the list of
# missing packages install-deps.sh has just given: stop here, as run.sh does.
if ! step "install what is missing" "$top/scripts/install-deps.sh" --test; then finish; fi
# Warnings are errors here: the checks are where a new one must show, not a user's build.
if ! step "build" env KESTROVA_WERROR=ON "$top/scripts/build.sh" --tests; then finish; fi
step "tests" in_private_tmp bash -c run_tests
skipped=$(skipped_tests)
if [[ -n $skipped ]]; then
  mapfile -t skipped_lines <<<"$skipped"
  skip_note="${#skipped_lines[@]} tests skipped"
  echo "SKIPPED: $skip_note:"
  printf '    %s\n' "${skipped_lines[@]}"
fi
# The checks in the order the README gives; each prints its own results and closing line. The
# sanitizer suite writes the script too.
for check in layers sanitizers fuzz static package; do
  if [[ $check == sanitizers ]]; then
    step "check-$check" in_private_tmp "$top/scripts/check-$check.sh" "$build"
  elif [[ $check == package ]]; then
    # The suite has just run on this release; the clean root proves the package's own build,
    # its build dependencies and the installed program (autopkgtest), without running it again.
    step "check-$check" env DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
      "$top/scripts/check-$check.sh" "$build"
  else
    step "check-$check" "$top/scripts/check-$check.sh" "$build"
  fi
done
finish
