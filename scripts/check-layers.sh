#!/usr/bin/env bash
# Checks that the folders include one another only downwards, so the include graph between them
# has no cycle: app -> ui -> toolkit, ui -> exec, app -> res. exec/ includes no other folder and
# no GTK, GDK or GLib header; toolkit/ no folder but itself. Tests may include tests/ besides; bench/ and fuzz/ stand outside.
# Usage: scripts/check-layers.sh [BUILD_DIR]   (the argument is accepted like the other checks')
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

check_name=layers
source "$top/scripts/lib/checks.sh"

# What each folder's own sources may include, besides themselves.
declare -A allowed=(
  [exec]=""
  [res]=""
  [toolkit]=""
  [ui]="toolkit exec"
  [app]="ui toolkit exec res"
  [tests]="ui toolkit exec res"
)
for folder in exec res toolkit ui app tests; do
  bad=()
  while IFS=: read -r file _ target; do
    other=${target%%/*}
    [[ "$other" == "$folder" ]] && continue
    if [[ "$file" == *_test.cpp ]] && [[ "$other" == tests ]]; then continue; fi
    [[ " ${allowed[$folder]} " == *" $other "* ]] && continue
    bad+=("$file includes $target")
  done < <(cd "$top" && grep -HnoE '^#include "[a-z_]+/[^"]+"' "$folder"/*.h "$folder"/*.cpp \
             2>/dev/null | sed -E 's/#include "([^"]+)"/\1/')
  if [[ ${#bad[@]} -eq 0 ]]; then
    pass "$folder/ includes only ${allowed[$folder]:-itself}"
  else
    fail "$folder/ includes only ${allowed[$folder]:-itself}" "${bad[@]}"
  fi
done

gtk=$(cd "$top" && grep -HnE '^#include <(gtk|gdk|glib|gio|gobject|gdk-pixbuf)' exec/*.h \
        exec/*.cpp 2>/dev/null | grep -v '_test\.cpp:')
if [[ -z "$gtk" ]]; then
  pass "exec/ includes no GTK or GLib header"
else
  fail "exec/ includes no GTK or GLib header" "$gtk"
fi
finish
