#!/usr/bin/env bash
# Installs the Debian packages that Kestrova needs, in two sets:
#   scripts/install-deps.sh          what building, packaging and running it needs
#   scripts/install-deps.sh --test   that, and the tools that scripts/test.sh runs on top
# The toolkit's development files follow KESTROVA_GTK, as scripts/build.sh does: 2 or 3 installs
# that GTK's; unset (or auto) GTK 2's where the release's archive still has them, else GTK 3's.
# Only Debian's default package names, so that the same list holds on Debian 12 and 13 and on
# Ubuntu 24.04 (the 64-bit-time library names are dpkg's business, not ours).
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

gtk=${KESTROVA_GTK:-auto}
case "$gtk" in
  auto | 2 | 3) ;;
  *) echo "install-deps.sh: KESTROVA_GTK must be 2, 3 or auto, not '$gtk'" >&2; exit 2 ;;
esac

# fonts-liberation: the panel asks for Arial, which fontconfig then resolves to Liberation Sans
# with Arial's metrics; the fallback face would draw some of its texts differently.
# fonts-dejavu-core: Debian's default sans, the system font of the status bar and tooltips;
# with Liberation alone fontconfig resolves Sans to Liberation Mono.
run_packages=(
  g++ cmake make pkg-config dpkg-dev file
  xterm fonts-liberation fonts-dejavu-core
)
# openbox: the placement test checks the window's frame under a real window manager too.
# The accessibility test reads the window over AT-SPI as a screen reader does: dbus-daemon and
# at-spi2-core give it its buses, libatk-adaptor (and for GTK 2 libgail-common) the bridge,
# python3-gi and gir1.2-atspi-2.0 the client.
# mmdebstrap, uidmap: the clean root that the source package is built in (uidmap for its unshare
# mode, without root).
test_packages=(
  libgtest-dev libgmock-dev
  xvfb xauth x11-utils xdotool imagemagick openbox
  desktop-file-utils appstream lintian man-db
  clang libclang-rt-dev clang-tidy cppcheck python3
  dbus-daemon at-spi2-core libatk-adaptor python3-gi gir1.2-atspi-2.0
  mmdebstrap uidmap
)

packages=("${run_packages[@]}")
testing=no
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}"); testing=yes ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

# One dpkg-query for every package this script may ask about: run again with nothing missing, it
# is done in a fifth of a second, where a query for each package took 2 s on a loaded machine.
declare -A status=()
while read -r name state; do
  status[$name]=$state
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" libgtk2.0-dev libgtk-3-dev \
  libgail-common 2>/dev/null)
installed() { [[ "${status[$1]:-}" == "install ok installed" ]]; }
# Whether apt's package lists carry PACKAGE (apt-cache show would also name what dpkg alone knows).
in_archive() { [[ -n "$(apt-cache madison "$1" 2>/dev/null)" ]]; }

# Prints the toolkit's development package, or nothing while apt's lists are too empty to tell
# (a fresh system before its first apt-get update).
gtk_package() {
  case "$gtk" in
    2) echo libgtk2.0-dev ;;
    3) echo libgtk-3-dev ;;
    auto)
      if installed libgtk2.0-dev || in_archive libgtk2.0-dev; then
        echo libgtk2.0-dev
      elif in_archive libgtk-3-dev; then
        echo libgtk-3-dev
      fi ;;
  esac
}

# Adds the toolkit's development package to `missing` when it is not installed, and for the tests
# GTK 2's accessibility module, which GTK 3 has built in.
add_toolkit() {
  installed "$toolkit" || missing+=("$toolkit")
  if [[ $testing == yes && $toolkit == libgtk2.0-dev ]]; then
    installed libgail-common || missing+=(libgail-common)
  fi
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
toolkit=$(gtk_package)
if [[ -n "$toolkit" ]]; then
  add_toolkit
  [[ ${#missing[@]} -eq 0 ]] && exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
    [[ -n "$toolkit" ]] ||
      echo "and GTK's development files: libgtk2.0-dev, or libgtk-3-dev where there is no GTK 2" >&2
    echo "You are not root and sudo is not installed, so install them as root, for example:" >&2
    echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
if [[ -z "$toolkit" ]]; then
  toolkit=$(gtk_package)
  if [[ -z "$toolkit" ]]; then
    echo "install-deps.sh: the package lists carry neither libgtk2.0-dev nor libgtk-3-dev" >&2
    exit 1
  fi
  add_toolkit
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
