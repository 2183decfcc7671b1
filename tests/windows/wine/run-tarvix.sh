#!/usr/bin/env bash
# Starts Tarvix.exe under Wine on the user's display, in the project's own
# prefix under build/. Without a display it runs on a virtual one and leaves a
# screenshot in build/run.png.
set -u
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
exe="$(realpath "${1:-$repo/build/windows/Tarvix.exe}")"
# A prefix of its own for each kind of display: the virtual one leaves Wine's
# windows unmanaged, which a real desktop should not inherit.
if [ -n "${DISPLAY:-}" ]; then
    export TARVIX_WINEPREFIX="${TARVIX_WINEPREFIX:-$repo/build/wineprefix-run}"
else
    export TARVIX_WINEPREFIX="${TARVIX_WINEPREFIX:-$repo/build/wineprefix-virtual}"
fi
export TARVIX_WINE_TIMEOUT=0

if [ -n "${DISPLAY:-}" ]; then
    export TARVIX_WINE_USE_DISPLAY=1
    exec "$repo/tests/windows/wine/wine-env.sh" wine "$exe"
fi

echo "No display: Tarvix runs on a virtual X display; see build/run.png. Ctrl+C ends it."
shot="$repo/build/run.png"
exec "$repo/tests/windows/wine/wine-env.sh" bash -c '
    # No window manager on the virtual display: Wine draws its own frames.
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    wine "$1" &
    pid=$!
    sleep 6
    /usr/bin/import -display "$DISPLAY" -window root "$2" 2>/dev/null && echo "Screenshot: $2"
    wait "$pid"' run-tarvix "$exe" "$shot"
