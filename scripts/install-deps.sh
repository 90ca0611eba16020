#!/usr/bin/env bash
# Installs the Debian packages that Kestrova needs, in two sets:
#   scripts/install-deps.sh          what building, packaging and running it needs
#   scripts/install-deps.sh --test   that, and the tools that scripts/test.sh runs on top
# Only Debian's default package names, so that the same list holds on Debian 12 and 13 and on
# Ubuntu 24.04 (the 64-bit-time library names are dpkg's business, not ours).
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

# fonts-liberation: the panel asks for Arial, which fontconfig then resolves to Liberation Sans
# with Arial's metrics; the fallback face would draw some of its texts differently.
# fonts-dejavu-core: Debian's default sans, the system font of the status bar and tooltips;
# with Liberation alone fontconfig resolves Sans to Liberation Mono.
run_packages=(
  g++ cmake make pkg-config libgtk2.0-dev dpkg-dev file
  xterm fonts-liberation fonts-dejavu-core
)
# openbox: the placement test checks the window's frame under a real window manager too.
test_packages=(
  libgtest-dev libgmock-dev
  xvfb xauth x11-utils xdotool imagemagick openbox
  desktop-file-utils appstream lintian man-db
  clang libclang-rt-dev clang-tidy cppcheck python3
)

packages=("${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "You are not root and sudo is not installed, so install them as root, for example:" >&2
    echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
