#!/usr/bin/env bash
# Installs what is missing, builds Kestrova and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
exec "${KESTROVA_BUILD_DIR:-$top/build}/kestrova"
