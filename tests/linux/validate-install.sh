#!/usr/bin/env bash
# Installs the build into a throwaway DESTDIR and checks what a desktop reads:
# the desktop entry, the AppStream data, the hicolor icons and, once the
# program target exists, bin/tarvix.
#
#   validate-install.sh BUILD_DIR APP_ID HAS_PROGRAM(0|1)
set -euo pipefail

build="$1" id="$2" has_program="$3"
prefix=/usr/local
dest="$(mktemp -d)"
trap 'rm -rf "$dest" "$dest.files"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$dest$prefix"
fail=0
check() { # description, command...
    local what="$1"; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}

check "desktop entry" desktop-file-validate "$root/share/applications/$id.desktop"
check "AppStream data" appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml"
check "AppStream tree" appstreamcli validate-tree --no-net "$root"

png_size() { # width x height from the PNG header
    python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}
for size in 16 32 48; do
    icon="$root/share/icons/hicolor/${size}x$size/apps/$id.png"
    check "icon ${size}x$size" test "$(png_size "$icon" 2>/dev/null)" = "${size}x$size"
done
check "scalable icon" grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$id.svg"
check "entry's action stops a run" grep -qx "Exec=tarvix --stoppen" "$root/share/applications/$id.desktop"
check "entry names its icon" grep -qx "Icon=$id" "$root/share/applications/$id.desktop"
if [ "$has_program" = 1 ]; then
    check "program" test -x "$root/bin/tarvix"
    check "manual page" gzip -t "$root/share/man/man1/tarvix.1.gz"
fi

# make uninstall: by the list of the install, every file goes and nothing else.
list="$dest.files"
cp "$build/install_manifest.txt" "$list"
touch "$root/share/applications/other.desktop"
DESTDIR="$dest" "$(dirname "$0")/../../tools/uninstall.sh" "$list" >/dev/null
check "uninstall leaves none of its files" test -z "$(find "$dest" -type f ! -name other.desktop)"
check "uninstall leaves other files" test -f "$root/share/applications/other.desktop"
check "uninstall takes its list" test ! -e "$list"
exit "$fail"
