#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang++ in a directory of its own beside BUILD_DIR
# (BUILD_DIR-fuzz) and runs each, both at once, for a bounded time, starting from its corpus in
# fuzz/corpus/<target>/. Any crash, sanitizer report, leak or hang fails; the input that did it is
# kept in BUILD_DIR-fuzz/artifacts/. New inputs found go to BUILD_DIR-fuzz/found/, never into the
# checked-in corpus.
# Usage: scripts/check-fuzz.sh BUILD_DIR
#   FUZZ_SECONDS (default 60) bounds each target's run; FUZZ_RUNS (default 20000000) its inputs.
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1%/}-fuzz"
seconds=${FUZZ_SECONDS:-60}
runs=${FUZZ_RUNS:-20000000}
targets=(command_line_fuzz shell_quote_fuzz)

check_name=fuzz
source "$top/scripts/lib/checks.sh"

build_fuzz() {
  cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKESTROVA_FUZZ=ON \
    "-DKESTROVA_GTK=$(kestrova_gtk_for "$1")" -DKESTROVA_TESTS=OFF -DKESTROVA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
}
build_log="$build.build.log"
echo "building the fuzz targets in $build (log: $build_log)"
if ! progress "$build_log" "$build_steps" build_fuzz "$1"; then
  fail "build the fuzz targets with clang++" "$(tail -n 30 "$build_log")"
  finish
fi
pass "build the fuzz targets with clang++"

echo "fuzzing ${targets[*]} side by side, for up to $seconds s (logs: $build/logs)"
rm -rf "$build/artifacts" "$build/logs"
mkdir -p "$build/artifacts" "$build/logs"
pids=()
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  mkdir -p "$build/found/$name"
  # The first directory takes what the run finds; the checked-in corpus is only read.
  "$build/$target" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "$build/found/$name" "$top/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
done

for i in "${!targets[@]}"; do
  target=${targets[$i]}
  name=${target%_fuzz}
  wait "${pids[$i]}"
  status=$?
  runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$name.log")
  artifacts=$(cd "$build/artifacts" && ls -- "$name"-* 2>/dev/null)
  if [[ $status -eq 0 && -z "$artifacts" && -n "$runs_done" ]]; then
    pass "$target: $runs_done inputs, no crash"
  else
    fail "$target (status $status)" "$(grep -m 5 -E '_fuzz: |ERROR|SUMMARY|Test unit written' \
      "$build/logs/$name.log")" "full log: $build/logs/$name.log"
  fi
done

finish
