#!/usr/bin/env bash
# Starts the native tarvix on the user's display. Without a display it runs on
# a virtual one (Xvfb) with no session and no buses, shows its windows and
# leaves a screenshot in build/run.png (TARVIX_RUN_SHOT). Nothing is clicked
# there, and with no bus to reach no power action could start anyway. It runs
# until its window is closed or Ctrl+C, and ends with the program's exit code:
# 0 after either.
set -u
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"

# Qt needs a UTF-8 locale and says so on every start without one.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    export LC_ALL=C.UTF-8
fi
# From a terminal the program runs as a job of its own: Ctrl+C reaches it
# alone, which closes its windows and ends with 0, and not make or the
# virtual display, which would end it mid-way ("The X11 connection broke").
if [ -t 0 ]; then
    set -m
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$exe"
    exit $?
fi

echo "No display: tarvix runs on a virtual X display; see build/run.png. Ctrl+C ends it."
# shellcheck source=virtual-display.sh
. "$repo/tests/linux/virtual-display.sh"
start_virtual_display || exit 1
shot="${TARVIX_RUN_SHOT:-$repo/build/run.png}"
# Past the splash, with the main window drawn.
(
    sleep 3
    /usr/bin/import -display "$DISPLAY" -window root "$shot" 2>/dev/null && echo "Screenshot: $shot"
) &
shooter=$!
# Out of the job table: ended early by Ctrl+C during the splash, it would
# otherwise be reported as "Terminated" on the way out.
disown "$shooter"
"$exe"
rc=$?
kill "$shooter" 2>/dev/null
exit "$rc"
