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
# The toolkit for a check's own configuration beside BUILD_DIR: KESTROVA_GTK from the environment,
# else what BUILD_DIR was configured with, else the default (auto).
kestrova_gtk_for() {
  local value=${KESTROVA_GTK:-} cache="$1/CMakeCache.txt"
  if [[ -z "$value" && -f "$cache" ]]; then
    value=$(sed -n 's/^KESTROVA_GTK:[A-Z]*=//p' "$cache")
  fi
  echo "${value:-auto}"
}
# progress LOG PATTERN COMMAND...: runs COMMAND with all its output written to LOG and shows, as
# they come, the lines that match PATTERN (an extended regular expression), indented: a long step
# shows how far it is, and the whole log is still there for the failure report. Returns
# COMMAND's status.
progress() {
  local log=$1 pattern=$2
  shift 2
  "$@" 2>&1 | tee "$log" | { grep --line-buffered -E -- "$pattern" || true; } | sed -u 's/^/    /'
  return "${PIPESTATUS[0]}"
}
# What progress shows of a build (make's "[ 42%] ...", ninja's "[12/80] ...") and of ctest
# ("12/118 Test  #7: ...   Passed    0.12 sec").
build_steps='^\[ *[0-9]+(%|/[0-9]+)\] '
ctest_steps='^ *[0-9]+/[0-9]+ Test +#'
