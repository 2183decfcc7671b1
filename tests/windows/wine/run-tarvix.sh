#!/usr/bin/env bash
# Starts Tarvix.exe under Wine on the user's display, in the project's own
# prefix under build/. Without a display it runs on a virtual one and leaves a
# screenshot in build/run.png.
set -u
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
exe="$(realpath "${1:-$repo/build/windows/Tarvix.exe}")"
export TARVIX_WINEPREFIX="${TARVIX_WINEPREFIX:-$repo/build/wineprefix-run}"
export TARVIX_WINE_TIMEOUT=0

if [ -n "${DISPLAY:-}" ]; then
    export TARVIX_WINE_USE_DISPLAY=1
    exec "$repo/tests/windows/wine/wine-env.sh" wine "$exe"
fi

echo "No display: Tarvix runs on a virtual X display; see build/run.png. Ctrl+C ends it."
shot="$repo/build/run.png"
exec "$repo/tests/windows/wine/wine-env.sh" bash -c '
    wine "$1" &
    pid=$!
    sleep 6
    /usr/bin/import -display "$DISPLAY" -window root "$2" 2>/dev/null && echo "Screenshot: $2"
    wait "$pid"' run-tarvix "$exe" "$shot"
