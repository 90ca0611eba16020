#!/usr/bin/env bash
# Builds the Debian package from debian/ in a clean root of this release
# (scripts/check-source-package.sh) and checks what it would put on a user's machine: the file
# list and permissions, the control fields, and each installed file with the tool that Debian
# itself judges it by (desktop-file-validate, appstreamcli, man, lintian).
# Usage: scripts/check-package.sh BUILD_DIR
# The packages and their logs land in BUILD_DIR/debian-package/.
set -uo pipefail

if [[ $# -ne 1 || ! -f "$1/CMakeCache.txt" ]]; then
  echo "usage: $0 BUILD_DIR (a configured build directory)" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)

check_name=packaging
source "$top/scripts/lib/checks.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
packages="$build/debian-package"
deb="$packages/kestrova_${version}_${arch}.deb"
dsc="$packages/kestrova_${version}.dsc"

# It empties the folder first, so a package left over from an earlier build cannot stand in.
if ! "$top/scripts/check-source-package.sh" "$packages" || [[ ! -f "$deb" ]]; then
  fail "build the package $(basename "$deb") in a clean root"
  finish
fi
pass "build the package $(basename "$deb") in a clean root"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$tmp/DEBIAN"

appstream_id=invalid.kestrova.kestrova
desktop=usr/share/applications/kestrova.desktop
icon=usr/share/icons/hicolor/32x32/apps/kestrova.png
manpage=usr/share/man/man1/kestrova.1.gz
metainfo=usr/share/metainfo/$appstream_id.metainfo.xml

# 1. Exactly these files, owned by root, with Debian's modes, and a stripped binary.
expected_files=$(sort <<EOF
usr/bin/kestrova
$desktop
usr/share/doc/kestrova/changelog.gz
usr/share/doc/kestrova/copyright
$icon
usr/share/lintian/overrides/kestrova
$manpage
$metainfo
EOF
)
actual_files=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
problems=()
if [[ "$actual_files" != "$expected_files" ]]; then
  problems+=("file list differs (- expected, + packaged):")
  while IFS= read -r line; do problems+=("$line"); done \
    < <(diff <(echo "$expected_files") <(echo "$actual_files") | grep '^[<>]' | sed 's/^</-/; s/^>/+/')
fi
while read -r mode owner _ _ _ path; do
  path=${path#./}
  case "$mode" in
    d*) want=drwxr-xr-x ;;
    *) if [[ "$path" == usr/bin/* ]]; then want=-rwxr-xr-x; else want=-rw-r--r--; fi ;;
  esac
  [[ "$mode" == "$want" ]] || problems+=("$path has mode $mode, not $want")
  [[ "$owner" == root/root ]] || problems+=("$path belongs to $owner, not root/root")
done < <(dpkg-deb -c "$deb")
[[ -f "$root/usr/bin/kestrova" ]] && ! file -b "$root/usr/bin/kestrova" | grep -q ', stripped' &&
  problems+=("usr/bin/kestrova is not stripped")
if [[ ${#problems[@]} -eq 0 ]]; then pass "file list, modes and owners"; else fail "file list, modes and owners" "${problems[@]}"; fi

# 2. The control fields that apt and the package managers show.
field() { dpkg-deb -f "$deb" "$1"; }
problems=()
[[ "$(field Package)" == kestrova ]] || problems+=("Package: $(field Package)")
[[ "$(field Version)" == "$version" ]] || problems+=("Version: $(field Version), project is $version")
[[ "$(field Architecture)" == "$arch" ]] || problems+=("Architecture: $(field Architecture)")
depends=$(field Depends)
# The libraries' packages by the names this release gives them (Debian 13 and Ubuntu 24.04 say
# libgtk2.0-0t64), as dpkg-shlibdeps writes them: whoever ships the library the binary links.
# The GTK library is the one this build links, GTK 2's or GTK 3's.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
gtk_soname=$(readelf -d "$root/usr/bin/kestrova" 2>/dev/null |
             sed -n 's/.*(NEEDED).*\[\(libgtk-[^]]*\)\]$/\1/p' | head -n 1)
[[ -n "$gtk_soname" ]] || problems+=("usr/bin/kestrova links no GTK library")
library_packages=()
for soname in ${gtk_soname:+"$gtk_soname"} libc.so.6; do
  owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | sed -n '1s/[:,].*//p')
  if [[ -n "$owner" ]]; then library_packages+=("$owner"); else problems+=("no package ships $soname"); fi
done
for want in xterm fonts-liberation fonts-dejavu-core "${library_packages[@]}"; do
  grep -Eq "(^|, )$want( |,|$)" <<<"$depends" || problems+=("Depends lacks $want: $depends")
done
recommends=$(field Recommends)
for want in snapd sudo; do
  grep -Eq "(^|, )$want( |,|$)" <<<"$recommends" || problems+=("Recommends lacks $want: $recommends")
done
[[ "$(field Section)" =~ ^(admin|utils)$ ]] || problems+=("Section: $(field Section)")
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\.[^\>]+\>$ ]] ||
  problems+=("Maintainer is not 'Name <address>': $(field Maintainer)")
synopsis=$(field Description | head -n 1)
long_lines=$(field Description | tail -n +2 | grep -c .)
[[ -n "$synopsis" && ${#synopsis} -le 80 ]] || problems+=("synopsis empty or longer than 80: $synopsis")
[[ $long_lines -ge 2 ]] || problems+=("no long description")
if [[ ${#problems[@]} -eq 0 ]]; then pass "control fields"; else fail "control fields" "${problems[@]}"; fi

# 3. The menu entry: valid, and pointing at the binary and the icon that the package ships.
problems=()
if [[ -f "$root/$desktop" ]]; then
  out=$(desktop-file-validate "$root/$desktop" 2>&1) || problems+=("desktop-file-validate failed")
  grep -Eq 'error|warning' <<<"$out" && problems+=("$out")
  key() { sed -n "s/^$1=//p" "$root/$desktop"; }
  [[ -x "$root/usr/bin/$(key Exec)" ]] || problems+=("Exec=$(key Exec) is not in usr/bin")
  [[ "$icon" == */apps/"$(key Icon)".png ]] || problems+=("Icon=$(key Icon) is not $icon")
  [[ "$(key Terminal)" == false ]] || problems+=("Terminal=$(key Terminal)")
  [[ -n "$(key Comment)" && -n "$(key GenericName)" ]] || problems+=("no Comment or GenericName")
else
  problems+=("no $desktop")
fi
if [[ ${#problems[@]} -eq 0 ]]; then pass "desktop entry"; else fail "desktop entry" "${problems[@]}"; fi

# 4. The menu icon shows, pixel for pixel, the picture the program embeds.
problems=()
size=$(identify -format '%m %wx%h' "$root/$icon" 2>&1) || true
[[ "$size" == "PNG 32x32" ]] || problems+=("icon is '$size', not a 32x32 PNG")
# The program keeps its picture in res/icon.cpp as a table of XPM lines; written out as an XPM
# file, ImageMagick reads it without the program's own code.
{
  echo '/* XPM */'
  echo 'static const char* picture[] = {'
  awk '/kPicture = \{/ { inside = 1; next } inside && /^\};/ { exit }
       inside && match($0, /"[^"]*"/) { printf "%s%s", separator, substr($0, RSTART, RLENGTH); separator = ",\n" }' \
    "$top/res/icon.cpp"
  printf '\n};\n'
} >"$tmp/picture.xpm"
if ! differing=$(compare -metric AE "$tmp/picture.xpm" "$root/$icon" null: 2>&1); then
  problems+=("icon differs from the picture in res/icon.cpp: $differing")
fi
if [[ ${#problems[@]} -eq 0 ]]; then pass "icon"; else fail "icon" "${problems[@]}"; fi

# 5. AppStream metadata, for software centres.
problems=()
if [[ -f "$root/$metainfo" ]]; then
  # appstreamcli 1.0 warns that there is no homepage, and only an address would silence that; the
  # project has none, and an invented one would send users somewhere else. That one warning is
  # accepted (0.16 knows no such tag, so it cannot be overridden by name on both).
  accepted="W: $appstream_id:~: url-homepage-missing"
  out=$(appstreamcli validate --no-net "$root/$metainfo" 2>&1)
  status=$?
  issues=$(grep -E '^[EW]: ' <<<"$out")
  if grep -vxF "$accepted" <<<"$issues" | grep -q . ||
     [[ $status -ne 0 && "$issues" != "$accepted" ]]; then
    problems+=("$out")
  elif [[ $status -ne 0 ]]; then
    only_homepage_missing=1
  fi
  grep -q "<id>$appstream_id</id>" "$root/$metainfo" || problems+=("its <id> is not $appstream_id")
  grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$root/$metainfo" ||
    problems+=("it does not launch $(basename "$desktop")")
  grep -q "<release version=\"$version\"" "$root/$metainfo" ||
    problems+=("no <release> for version $version")
else
  problems+=("no $metainfo")
fi
if [[ ${#problems[@]} -eq 0 ]]; then pass "AppStream metadata"; else fail "AppStream metadata" "${problems[@]}"; fi

# 6. The manual page renders without complaints and tells what it must.
problems=()
if [[ -f "$root/$manpage" ]]; then
  gzip -lv "$root/$manpage" >/dev/null 2>&1 || problems+=("not gzip")
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/$manpage" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || problems+=("man warns: $warnings")
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/$manpage" 2>&1)
  for section in NAME SYNOPSIS BESCHREIBUNG DATEIEN UMGEBUNG EXIT-STATUS FEHLER "SIEHE AUCH"; do
    grep -q "^$section\$" <<<"$text" || problems+=("no section $section")
  done
  grep -q '^ *kestrova - ' <<<"$text" || problems+=("NAME has no 'kestrova - ' line")
  sed -n '/^EXIT-STATUS$/,/^[A-Z]/p' <<<"$text" | grep -qw 0 || problems+=("EXIT-STATUS names no 0")
  grep -q '/tmp/Kestrova.sh' <<<"$text" || problems+=("the script /tmp/Kestrova.sh is not named")
  for program in xterm chmod bash snap sudo; do
    grep -qw "$program" <<<"$text" || problems+=("$program is not named")
  done
  grep -q "Kestrova $version" <<<"$text" || problems+=("footer does not name version $version")
  # Copied from a terminal of 80 columns, the longest preset must be the button's very command:
  # on one line of its own, not broken or padded. Only the indent before it is the formatter's
  # (7 columns with Debian 12's and 13's groff, 5 with testing's).
  pipeline='snap list --all | grep "disabled\|deaktiviert" | awk '"'"'{system("sudo snap remove " $1 " --revision " $3 "")}'"'"
  # Read whole before grep -q looks: it stops at the first match, which would fail the pipe.
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/$manpage" 2>&1 | sed 's/^ *//')
  grep -qxF "$pipeline" <<<"$rendered" ||
    problems+=("at 80 columns the page does not show this line as it is: $pipeline")
else
  problems+=("no $manpage")
fi
if [[ ${#problems[@]} -eq 0 ]]; then pass "manual page"; else fail "manual page" "${problems[@]}"; fi

# 7. Copyright and changelog as Debian wants them.
problems=()
copyright="$root/usr/share/doc/kestrova/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  problems+=("copyright is not machine-readable")
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || problems+=("copyright does not point to GPL-3")
grep -q '^License: GPL-3+$' "$copyright" || problems+=("copyright has no GPL-3+ licence")
top_entry=$(zcat "$root/usr/share/doc/kestrova/changelog.gz" 2>/dev/null | head -n 1)
[[ "$top_entry" == "kestrova ($version) "* ]] ||
  problems+=("changelog starts with '$top_entry', not version $version")
if [[ ${#problems[@]} -eq 0 ]]; then pass "copyright and changelog"; else fail "copyright and changelog" "${problems[@]}"; fi

# 8. lintian, Debian's own package checker, on the source package and the binary one: no errors
# and no warnings (the rest is printed). Its AppStream hint reports what appstreamcli found; when
# that was only the accepted missing homepage (above), the hint says nothing new. An override
# cannot say so: Debian 12's lintian knows no such tag and rejects an override of it. Nor can
# one tell an older lintian that the package follows a newer Policy than it knows (Debian 12's
# knows 4.6.2), while the newer ones would call that override unused.
lintian_options=(--fail-on error,warning --display-info --pedantic)
suppressed=()
[[ -z "${only_homepage_missing:-}" ]] || suppressed+=(appstream-metadata-validation-failed)
standards=$(sed -n 's/^Standards-Version: *//p' "$top/debian/control")
if ! grep -Eq "\"version\" : \"${standards//./\\.}(\\.[0-9]+)?\"" \
     /usr/share/lintian/data/debian-policy/releases.json 2>/dev/null; then
  suppressed+=(newer-standards-version)
fi
[[ ${#suppressed[@]} -eq 0 ]] || lintian_options+=(--suppress-tags "$(IFS=,; echo "${suppressed[*]}")")
out=$(lintian "${lintian_options[@]}" "$dsc" "$deb" 2>&1)
status=$?
out=$(grep -v 'running with root privileges' <<<"$out")
[[ -n "$out" ]] && echo "$out"
if [[ $status -eq 0 ]] && ! grep -Eq '^[EW]:' <<<"$out"; then
  pass "lintian"
else
  fail "lintian reports errors or warnings (status $status)"
fi

finish
