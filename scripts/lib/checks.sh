# Sourced by the check scripts: counts what passed and failed and ends with the one closing line
# "NAME: N passed, N failed", exiting non-zero when anything failed. Set check_name first.
check_name=${check_name:-checks}
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
# fail WHAT [DETAIL...]: the details are indented under the failure.
fail() {
  failed=$((failed + 1))
  echo "FAILED: $1"
  shift
  [[ $# -eq 0 ]] || printf '%s\n' "$@" | sed 's/^/    /'
}
# A caller may set skip_note (such as "5 tests skipped") for the closing line.
finish() {
  echo "$check_name: $passed passed, $failed failed${skip_note:+, $skip_note}"
  exit $((failed > 0))
}
# Prints the cmake option that gives a check's own build directory the toolkit that BUILD_DIR
# was configured with, so that the check proves the build the tests ran on; nothing when
# BUILD_DIR records no choice.
toolkit_option() {
  local gtk
  gtk=$(sed -n 's/^KESTROVA_GTK:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null)
  [[ -z "$gtk" ]] || echo "-DKESTROVA_GTK=$gtk"
}
