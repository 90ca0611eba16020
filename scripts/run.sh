#!/usr/bin/env bash
# Installs what building and running needs (no test tools), builds only the program and starts it.
# Run again with nothing changed, it checks and starts at once.
# KESTROVA_GTK=2 or 3 asks for that GTK (see scripts/build.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" --program
program=${KESTROVA_BUILD_DIR:-$top/build}/kestrova
# Where the program is, for a start without this script (nothing is installed).
echo "run.sh: starting $program"
exec "$program"
