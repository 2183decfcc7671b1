#!/usr/bin/env bash
# Builds the Debian package from the build into a throwaway folder, unpacks
# it into a throwaway root and checks what apt would install: the files under
# /usr, the control fields, and that lintian finds no error.
#
#   check-deb.sh BUILD_DIR APP_ID VERSION RELEASE_DATE
set -uo pipefail

build="$1" id="$2" version="$3" released="$4"
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
deb="$work/out/tarvix_${version}_amd64.deb"
fail=0
check() { # description, command...
    local what="$1"; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
check "named tarvix_${version}_amd64.deb" test -f "$deb"
[ -f "$deb" ] || exit 1

root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$work/control"
field() { sed -n "s/^$1: //p" "$work/control/control"; }

check "program" test -x "$root/usr/bin/tarvix"
check "desktop entry" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "AppStream data" test -s "$root/usr/share/metainfo/$id.metainfo.xml"
for size in 16x16 32x32 48x48; do
    check "icon $size" test -s "$root/usr/share/icons/hicolor/$size/apps/$id.png"
done
check "scalable icon" test -s "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
check "copyright" test -s "$root/usr/share/doc/tarvix/copyright"
check "changelog" gzip -t "$root/usr/share/doc/tarvix/changelog.gz"
check "manual page" gzip -t "$root/usr/share/man/man1/tarvix.1.gz"
check "nothing outside /usr" test "$(ls "$root")" = usr

check "Package" test "$(field Package)" = tarvix
check "Version" test "$(field Version)" = "$version"
check "Architecture" test "$(field Architecture)" = amd64
check "Maintainer" test -n "$(field Maintainer)"
check "Description" test -n "$(field Description)"
# Computed from the binary: Qt's widget and D-Bus libraries, the C library.
for lib in libqt6widgets6 libqt6dbus6 libc6; do
    check "Depends on $lib" grep -q "^Depends:.*\b$lib\b" "$work/control/control"
done

# The changelog's entry is dated the release's day.
check "changelog dated $released" bash -c \
    "gzip -dc '$root/usr/share/doc/tarvix/changelog.gz' | grep -q -F -- \"\$(LC_ALL=C date -u -R -d '$released 00:00:00')\""
# The pictures of the software centres are the Linux program's own, as docs/ has them.
images="$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$root/usr/share/metainfo/$id.metainfo.xml")"
check "AppStream screenshots" test -n "$images"
for image in $images; do
    name="${image##*/}"
    check "screenshot $name is a Linux picture of docs/" bash -c "[[ '$name' == linux-*.png ]] && test -s '$repo/docs/$name'"
done

lintian -I --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
check "lintian reports no error" bash -c "! grep -q '^E:' '$work/lintian.log'"
# Debian's hardening: fortified functions, relocations read-only and bound at once.
check "lintian reports no hardening-no-* tag" bash -c "! grep -q 'hardening-no-' '$work/lintian.log'"
check "lintian finds the manual page" bash -c "! grep -Eq 'no-manual-page|manpage-has' '$work/lintian.log'"
grep -E '^[EWIP]:' "$work/lintian.log"
exit "$fail"
