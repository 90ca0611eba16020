#!/usr/bin/env bash
# Installs what building and running needs (no test tools), builds only the program and starts it.
# KESTROVA_GTK=2 or 3 asks for that GTK (see scripts/build.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" --program
exec "${KESTROVA_BUILD_DIR:-$top/build}/kestrova"
