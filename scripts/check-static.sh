#!/usr/bin/env bash
# Static analysis of our own sources (toolkit/ ui/ exec/ app/ res/ tests/ fuzz/): clang-tidy with
# the checks in .clang-tidy, and cppcheck. Both must be clean. They read the compile commands of
# a clang++ configuration in a directory of its own beside BUILD_DIR (BUILD_DIR-tidy), with the
# fuzz targets and the sanitizer probe in it; nothing is compiled.
# Usage: scripts/check-static.sh BUILD_DIR   (the toolkit is KESTROVA_GTK, else BUILD_DIR's)
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1%/}-tidy"
jobs=$(nproc)

check_name=static
source "$top/scripts/lib/checks.sh"

# Always a fresh configuration: CMake cannot switch an existing build directory to clang++.
rm -rf "$build"
if ! log=$(cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
             -DKESTROVA_FUZZ=ON -DKESTROVA_SANITIZE=ON "-DKESTROVA_GTK=$(kestrova_gtk_for "$1")" 2>&1); then
  fail "configure $build with clang++" "$(tail -n 20 <<<"$log")"
  finish
fi

# Only our own sources, each once (the fuzz targets compile some of them a second time).
ours="$build/ours"
mkdir -p "$ours"
if ! count=$(python3 - "$top" "$build/compile_commands.json" "$ours/compile_commands.json" <<'EOF'
import json, re, sys
top, source, target = sys.argv[1:]
mine = re.compile("^" + re.escape(top) + "/(toolkit|ui|exec|app|res|tests|fuzz)/")
seen, kept = set(), []
for entry in json.load(open(source)):
    if mine.match(entry["file"]) and entry["file"] not in seen:
        seen.add(entry["file"])
        kept.append(entry)
json.dump(kept, open(target, "w"), indent=1)
print(len(kept))
EOF
); then
  fail "pick our sources from the compile commands"
  finish
fi
pass "configure with clang++: $count of our sources"

header_filter="^$top/(toolkit|ui|exec|app|res|tests|fuzz)/"
# run-clang-tidy prints each file's command line when that file is done (newer ones with
# "[N/M]" before it): one progress line per file, while the findings wait for the summary.
tidy_log="$build/clang-tidy.log"
echo "clang-tidy on $count sources (log: $tidy_log)"
run-clang-tidy -p "$ours" -j "$jobs" -quiet -header-filter="$header_filter" 2>&1 |
  sed -u 's/\x1b\[[0-9;]*m//g' | tee "$tidy_log" |
  awk -v total="$count" '/^(\[[0-9]+\/[0-9]+\] )?[^ ]*clang-tidy[^ ]* / {
        printf "    clang-tidy %d/%d %s\n", ++done, total, $NF; fflush() }'
status=${PIPESTATUS[0]}
out=$(cat "$tidy_log")
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' <<<"$out" | sort -u)
if [[ $status -eq 0 && -z "$findings" ]]; then
  pass "clang-tidy"
else
  fail "clang-tidy: $(grep -c . <<<"$findings") findings (status $status)" "${findings:-$out}"
fi

# GTK's instance cast macros are checked casts (g_type_check_instance_cast names a wrong type at
# run time), but cppcheck's gtk.cfg gives them as plain C casts, which cppcheck 2.18 and later
# report as dangerous at every use: scripts/lib/cppcheck-gtk-casts.h writes the ones this program
# uses as the reinterpret_cast they are to C++. A cast of our own is still checked.
# readdirCalled: readdir_r is the deprecated one; readdir is safe on a stream of one's own.
# normalCheckLevelMaxBranches (cppcheck 2.11 and later): a note that the default check level
# bounds its branch analysis, printed once per larger file; it reports no finding.
# Without --quiet cppcheck counts the files it has checked on stdout ("3/87 files checked 4%
# done"); the findings come on stderr, which must stay empty.
cppcheck_log="$build/cppcheck.log"
echo "cppcheck on $count sources (findings: $cppcheck_log)"
cppcheck --project="$ours/compile_commands.json" -j "$jobs" --std=c++20 \
  --enable=warning,performance,portability --error-exitcode=1 --inline-suppr \
  --library=gtk --library=googletest --library=posix \
  --include="$top/scripts/lib/cppcheck-gtk-casts.h" --suppress=readdirCalled \
  --suppress=normalCheckLevelMaxBranches \
  --template='{file}:{line}: {severity} [{id}] {message}' 2>"$cppcheck_log" |
  { grep --line-buffered -E '^[0-9]+/[0-9]+ files checked' || true; } | sed -u 's/^/    cppcheck /'
status=${PIPESTATUS[0]}
out=$(cat "$cppcheck_log")
if [[ $status -eq 0 && -z "$out" ]]; then
  pass "cppcheck"
else
  fail "cppcheck (status $status)" "$out"
fi

finish
