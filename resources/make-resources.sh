#!/usr/bin/env bash
# Regenerates Tarvix's artwork (splash.jpg, tarvix.ico, splash.ico, logo.ico,
# and the desktop icons in linux/icons) from our own drawing in make_icons.py,
# then verifies every file.
#
#   resources/make-resources.sh            regenerate and verify
#   resources/make-resources.sh --check    only verify the committed files
#   resources/make-resources.sh --preview OUT.png   also write a magnified sheet
#
# Needs Debian's imagemagick and fonts-dejavu-core. /usr/bin/convert is used
# explicitly because other convert binaries on PATH may not be ImageMagick.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export CONVERT="${CONVERT:-/usr/bin/convert}"
IDENTIFY="${IDENTIFY:-/usr/bin/identify}"

mode=build
preview=""
while [ $# -gt 0 ]; do
    case "$1" in
        --check) mode=check ;;
        --preview) preview="${2:?--preview needs a file name}"; shift ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
    shift
done

die() { echo "make-resources: $*" >&2; exit 1; }

"$CONVERT" -version 2>/dev/null | grep -q ImageMagick \
    || die "$CONVERT is not ImageMagick (apt-get install imagemagick)"
[ -x "$IDENTIFY" ] || die "$IDENTIFY missing (apt-get install imagemagick)"

if [ "$mode" = build ]; then
    "$CONVERT" -list font | grep -q 'Font: DejaVu-Sans-Bold$' \
        || die "font DejaVu-Sans-Bold not found (apt-get install fonts-dejavu-core)"
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    python3 "$here/make_icons.py" build "$tmp"
    # Verify before replacing, so a broken run leaves the committed files alone.
    python3 "$here/make_icons.py" check "$tmp" >/dev/null \
        || { python3 "$here/make_icons.py" check "$tmp"; die "generated files failed the check"; }
    for f in splash.jpg tarvix.ico splash.ico logo.ico; do
        mv -f "$tmp/$f" "$here/$f"
    done
    mkdir -p "$here/linux/icons"
    for f in tarvix-16.png tarvix-32.png tarvix-48.png tarvix.svg; do
        mv -f "$tmp/$f" "$here/linux/icons/$f"
    done
fi

fail=0
expect() { # file, identify format, wanted output
    local got
    got="$("$IDENTIFY" -format "$2" "$here/$1" 2>&1)" || got="identify failed: $got"
    if [ "$got" = "$3" ]; then
        echo "ok   $1: $got"
    else
        echo "FAIL $1: got '$got', expected '$3'"
        fail=1
    fi
}
# Baseline colour JPEG: OleLoadPicture and WIC both take that without fuss.
expect splash.jpg '%m %wx%h %[colorspace] %[channels] %[interlace]' 'JPEG 560x420 sRGB srgb None'
expect tarvix.ico '%wx%h;' '32x32;16x16;'
expect splash.ico '%wx%h;' '24x24;'
expect logo.ico '%wx%h;' '50x37;'
for size in 16 32 48; do
    expect "linux/icons/tarvix-$size.png" '%m %wx%h %[channels]' "PNG ${size}x$size srgba"
done
python3 "$here/make_icons.py" check "$here" || fail=1

if [ -n "$preview" ]; then
    python3 "$here/make_icons.py" preview "$here" "$preview"
    echo "preview written to $preview"
fi
exit "$fail"
