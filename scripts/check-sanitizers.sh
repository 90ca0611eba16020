#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a directory of its own
# beside BUILD_DIR (BUILD_DIR-asan) and runs the whole test suite there. Every report fails: a
# leak of our own code as much as a bad access or undefined behaviour. tests/lsan.supp names the
# few blocks that the libraries under the window keep on purpose.
# First a probe commits each kind of fault once, so a sanitizer that stays silent here (LeakSanitizer
# does under ptrace, for one) cannot let the suite pass unchecked.
# Usage: scripts/check-sanitizers.sh BUILD_DIR   (the tests run on an Xvfb of its own; the toolkit
# is KESTROVA_GTK, else the one BUILD_DIR was configured with)
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1%/}-asan"

check_name=sanitizers
source "$top/scripts/lib/checks.sh"

source "$top/scripts/lib/xvfb.sh"
# Tests that act as another user end under LeakSanitizer too, and it must read the suppressions
# then: a checkout under /root is closed to them, so they get a world-readable copy.
supp_dir=$(mktemp -d /var/tmp/kestrova-lsan.XXXXXX)
chmod 755 "$supp_dir"
install -m 644 "$top/tests/lsan.supp" "$supp_dir/lsan.supp"
trap 'stop_private_xvfb; rm -rf "$supp_dir"' EXIT
if ! start_private_xvfb; then
  fail "a private Xvfb for the tests"
  finish
fi

# -O1 keeps the reports' stacks whole and builds faster than the release flags.
build_sanitized() {
  cmake -S "$top" -B "$build" -DKESTROVA_SANITIZE=ON -DKESTROVA_WERROR=ON \
    "-DKESTROVA_GTK=$(kestrova_gtk_for "$1")" \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" &&
    cmake --build "$build" -j "$(nproc)"
}
# The logs sit beside the build, not in it: a failed configuration may leave no directory.
build_log="$build.build.log"
tests_log="$build.tests.log"
echo "building with -fsanitize=address,undefined in $build (log: $build_log)"
if ! progress "$build_log" "$build_steps" build_sanitized "$1"; then
  fail "build with -fsanitize=address,undefined in $build" "$(tail -n 30 "$build_log")"
  finish
fi
pass "build with -fsanitize=address,undefined"

# fast_unwind_on_malloc=0: the system libraries have no frame pointers, and a leak's stack must
# reach our code to say whose it is. Leaks end the process with exit code 1, like any report.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$supp_dir/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# GLib's slice allocator carves GObjects and small blocks out of pages it keeps, which hides a
# lost widget or font description from LeakSanitizer; plain malloc shows every block.
export G_SLICE=always-malloc G_DEBUG=gc-friendly

# Each probe must fail, and with the report of its own sanitizer.
probe="$build/kestrova_sanitizer_probe"
check_probe() {
  local mode=$1 what=$2
  shift 2
  local out status missing=()
  out=$("$probe" "$mode" 2>&1)
  status=$?
  [[ $status -ne 0 ]] || missing+=("the probe exited 0")
  for pattern in "$@"; do
    grep -Eq -- "$pattern" <<<"$out" || missing+=("no line matching: $pattern")
  done
  if [[ ${#missing[@]} -eq 0 ]]; then
    pass "$what is reported"
  else
    fail "$what is reported" "${missing[@]}" "probe output:" "$(tail -n 30 <<<"$out")"
  fi
}
check_probe leak "a leak of our own code, with tests/lsan.supp in force" \
  'Direct leak of 4242 byte\(s\)' 'Direct leak of 1717 byte\(s\)' 'LeakOnPurpose'
check_probe overflow "undefined behaviour" 'runtime error: signed integer overflow'
check_probe heap "a read past a heap block" 'AddressSanitizer: heap-buffer-overflow'

# The whole suite, each entry's result shown as it ends. ctest's own summary says which failed;
# the failed entries' output is shown.
echo "the test suite under the sanitizers (log: $tests_log)"
progress "$tests_log" "$ctest_steps" ctest --test-dir "$build" --output-on-failure -j 2
status=$?
summary=$(grep -E '^[0-9]+% tests passed' "$tests_log")
if [[ $status -eq 0 && -n "$summary" ]]; then
  pass "test suite under the sanitizers: $summary"
else
  fail "test suite under the sanitizers: ${summary:-ctest status $status}" "$(cat "$tests_log")"
fi

finish
