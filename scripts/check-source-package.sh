#!/usr/bin/env bash
# Builds Kestrova's Debian source package and its binary packages as Debian's build daemons do:
# in a clean root of the release this machine runs (its essential packages and build-essential,
# made by mmdebstrap from this machine's apt sources), with `apt-get build-dep`, as a user without
# root, the tests included. Then installs the package there and runs its autopkgtest. With
# --reprotest it builds twice more under reprotest (file order, time, locale, umask, path and
# more varied) and requires the same bytes.
# The packages, the build log and the tests' output land in OUT_DIR. DEB_BUILD_OPTIONS=nocheck
# builds without the tests and their tools (the nocheck profile), as for Debian itself.
# KESTROVA_GTK=3 builds the GTK 3 package (the pkg.kestrova.gtk3 profile), as for a release
# without GTK 2; otherwise the package is GTK 2's, as Debian's own build would make it.
# Usage: scripts/check-source-package.sh OUT_DIR [--reprotest]
# Runs as root (a root of its own) or as a user with user namespaces (mmdebstrap's unshare mode).
set -uo pipefail

if [[ $# -lt 1 || $# -gt 2 || ( $# -eq 2 && "$2" != --reprotest ) ]]; then
  echo "usage: $0 OUT_DIR [--reprotest]" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
reprotest=${2:+yes}

check_name=source-package
source "$top/scripts/lib/checks.sh"

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n "$suite" ]] || { fail "this release has no VERSION_CODENAME in /etc/os-release"; finish; }
# The same archive sections that this machine installs from, one-line or deb822 files alike.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -f "$file" ]] && grep -Eq '^[[:space:]]*[^#[:space:]]' "$file" && sources+=("$file")
done
[[ ${#sources[@]} -gt 0 ]] || { fail "no apt sources on this machine"; finish; }
# A test root of Debian testing may be told to accept an outdated Release file; the clean root
# then needs the same (the archive reached from here serves one).
apt_options=()
valid_until=$(apt-config dump Acquire::Check-Valid-Until 2>/dev/null)
[[ -z "$valid_until" ]] || apt_options+=(--aptopt="$valid_until")

profile_names=()
[[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]] || profile_names+=(nocheck)
[[ "${KESTROVA_GTK:-}" != 3 ]] || profile_names+=(pkg.kestrova.gtk3)
profiles=$(IFS=,; echo "${profile_names[*]}")

rm -rf "${out:?}"/*
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestrova-source-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# What the checkout holds, as a release tarball would: tracked and new files, nothing ignored
# (no build directories).
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
     xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
     tar --null -T - -cf "$work/source.tar")
else
  tar -C "$top" --exclude='./build' --exclude='./build-*' -cf "$work/source.tar" .
fi

# Runs in the clean root, as its root. Each step leaves its status in /build/out/STEP.status,
# so that the checks below can tell what failed while the root is already gone.
cat >"$work/in-root.sh" <<'EOF'
#!/bin/bash
set -u
reprotest=$1
profiles=${2:-}
cd /build
mkdir -p out
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
jobs=$(nproc); [ "$jobs" -le 4 ] || jobs=4
record() { echo "$2" >"out/$1.status"; }

apt-get build-dep -y --no-install-recommends ${profiles:+-P "$profiles"} ./kestrova \
  >out/build-dep.log 2>&1
record build-dep $?
[ "$(cat out/build-dep.status)" = 0 ] || exit 0

# A user of its own, as on the build daemons: the tests that need root skip there too.
echo 'builder:x:2000:2000::/build:/bin/sh' >>/etc/passwd
echo 'builder:x:2000:' >>/etc/group
chown -R builder:builder /build
as_builder() {
  setpriv --reuid=builder --regid=builder --init-groups \
    env -i HOME=/build PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
# nocheck is a build option as well as a profile; the others are profiles only.
options="parallel=$jobs"
case ",$profiles," in *,nocheck,*) options="$options nocheck" ;; esac
(cd kestrova && as_builder DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc ${profiles:+-P"$profiles"}) \
  >out/dpkg-buildpackage.log 2>&1
record dpkg-buildpackage $?
cp kestrova_* kestrova-dbgsym_* out/ 2>/dev/null
[ "$(cat out/dpkg-buildpackage.status)" = 0 ] || exit 0

# The autopkgtest's X server gets a network namespace of its own where that works, so that no
# server of this machine can hold the display number xvfb-run picks. Offline, autopkgtest can
# install only what is here: so first what the package and the test need, from the archive,
# and the package itself again off, for autopkgtest to install.
test_depends=$(sed -n 's/^Depends: //p' kestrova/debian/tests/control | tr ',' '\n' |
               sed 's/^ *//; s/ *$//' | grep -vx kestrova)
# shellcheck disable=SC2086 # one package name a word
apt-get install -y --no-install-recommends autopkgtest $test_depends ./kestrova_*.deb \
  >out/autopkgtest-install.log 2>&1 &&
  apt-get remove -y kestrova >>out/autopkgtest-install.log 2>&1
isolated=()
unshare --net true 2>/dev/null && isolated=(unshare --net)
"${isolated[@]}" autopkgtest --output-dir=out/autopkgtest \
  ./kestrova_*_"$(dpkg --print-architecture)".changes -- null >out/autopkgtest.log 2>&1
record autopkgtest $?

if [ "$reprotest" = yes ]; then
  reprotest_profiles=nocheck
  case ",$profiles," in
    *,pkg.kestrova.gtk3,*) reprotest_profiles=nocheck,pkg.kestrova.gtk3 ;;
  esac
  apt-get install -y --no-install-recommends reprotest disorderfs faketime fuse3 locales-all \
    >out/reprotest-install.log 2>&1
  rm -rf kestrova-reprotest && mkdir kestrova-reprotest && tar -C kestrova-reprotest -xf source.tar
  # The tests leave no trace in the package; under a shifted clock their timeouts mean nothing.
  # Not varied: user_group needs users set aside for it, and domain_host a user namespace,
  # which the kernel refuses to a process in a chroot.
  (cd kestrova-reprotest && reprotest --verbosity=1 \
     --vary=-user_group,-domain_host \
     --build-command "DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b -P$reprotest_profiles" \
     . '../*.deb' -- null) >out/reprotest.log 2>&1
  record reprotest $?
fi
exit 0
EOF

# The packages that this machine's apt has fetched already, so that the root downloads only what
# is new: apt takes a file from its cache only when its checksum matches the archive's, and the
# cache installs nothing by itself.
cache=()
if compgen -G '/var/cache/apt/archives/*.deb' >/dev/null; then
  cache=(--setup-hook='mkdir -p "$1/var/cache/apt/archives" &&
                       cp /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/"')
fi

# Debian 12's mmdebstrap mounts the root's /dev/pts with uid=5 where the tty group (gid=5) is
# meant, so that a terminal started by a user cannot open its own pty. A devpts of the root's own
# on top, with the options a system mounts it with.
own_pts='mount -t devpts -o newinstance,noexec,nosuid,gid=5,mode=620,ptmxmode=666 devpts "$1/dev/pts"'
# reprotest shuffles the file order through disorderfs, a FUSE file system: the root's /dev holds
# only the common devices, so this machine's FUSE device is bound into it for that run.
fuse_in='true'
fuse_out='true'
if [[ -n "$reprotest" ]]; then
  fuse_in='touch "$1/dev/fuse" && mount --bind /dev/fuse "$1/dev/fuse"'
  fuse_out='umount "$1/dev/fuse"; rm -f "$1/dev/fuse"'
fi

echo "making a clean $suite root and building in it (logs in $out)"
# Root mode as root, else unshare mode; the root itself is thrown away (/dev/null), so dpkg
# need not sync each file to disk.
TMPDIR=${TMPDIR:-/var/tmp} mmdebstrap --variant=buildd --dpkgopt=force-unsafe-io \
  "${apt_options[@]}" "${cache[@]}" \
  --customize-hook="mkdir -p \"\$1/build/kestrova\"" \
  --customize-hook="tar-in $work/source.tar /build/kestrova" \
  --customize-hook="copy-in $work/source.tar $work/in-root.sh /build" \
  --customize-hook="$own_pts" --customize-hook="$fuse_in" \
  --customize-hook="chroot \"\$1\" bash /build/in-root.sh ${reprotest:-no} $profiles" \
  --customize-hook="$fuse_out" --customize-hook='umount "$1/dev/pts"' \
  --customize-hook="sync-out /build/out $out" \
  "$suite" /dev/null "${sources[@]}" >"$out/mmdebstrap.log" 2>&1
status=$?
if [[ $status -ne 0 ]]; then
  fail "make the clean $suite root (status $status)" "$(tail -n 20 "$out/mmdebstrap.log")"
  finish
fi
pass "a clean $suite root from $(IFS=,; echo "${sources[*]}")"

# step_result STEP WHAT: passes or fails from the status the root left, with the log's tail.
step_result() {
  local status
  status=$(cat "$out/$1.status" 2>/dev/null || echo "did not run")
  if [[ "$status" == 0 ]]; then
    pass "$2"
  else
    fail "$2 (status $status)" "$(tail -n 25 "$out/$1.log" 2>/dev/null)"
  fi
}
step_result build-dep "apt-get build-dep ./ in the clean root"
step_result dpkg-buildpackage "dpkg-buildpackage -us -uc as a user, ${profiles:-the tests included}"
if [[ -f "$out/dpkg-buildpackage.log" ]]; then
  grep -E '^[0-9]+% tests passed|tests? (skipped|failed)' "$out/dpkg-buildpackage.log" | sed 's/^/    /'
fi
step_result autopkgtest "autopkgtest of the installed package"
[[ -z "$reprotest" ]] || step_result reprotest "reprotest: two builds under varied conditions give the same bytes"
finish
