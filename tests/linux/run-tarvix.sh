#!/usr/bin/env bash
# Starts the native tarvix on the user's display. Without a display it runs on
# a virtual one (Xvfb) with no session and no buses, shows its windows and
# leaves a screenshot in build/run.png. Nothing is clicked there, and with no
# bus to reach no power action could start anyway.
set -u
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"

# Qt needs a UTF-8 locale and says so on every start without one.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe"
fi

echo "No display: tarvix runs on a virtual X display; see build/run.png. Ctrl+C ends it."
# shellcheck source=virtual-display.sh
. "$repo/tests/linux/virtual-display.sh"
start_virtual_display || exit 1
shot="$repo/build/run.png"
"$exe" &
pid=$!
trap 'kill "$pid" 2>/dev/null; stop_virtual_display' EXIT INT TERM
# Past the splash, with the main window drawn.
sleep 3
/usr/bin/import -display "$DISPLAY" -window root "$shot" 2>/dev/null && echo "Screenshot: $shot"
wait "$pid"
