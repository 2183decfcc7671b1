#!/usr/bin/env bash
# Takes the Linux screenshots of docs/ on a virtual X display (with openbox
# drawing the frames, where installed):
#   docs/linux-splash.png  docs/linux-main-idle.png  docs/linux-main-running.png  docs/linux-about.png
# Each scene is set up by tarvix_linux_scenes, which runs the real windows on
# the test platform: its power actions and process starts are records only,
# it drops every timer tick once the scene stands, and the virtual display has
# no session bus or system bus to reach, so nothing shown can act on the
# computer.
#
#   docs/take-linux-screenshots.sh [BUILD_DIR]     (default build/native)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath "${1:-$repo/build/native}")"
scenes="$build/tests/linux/tarvix_linux_scenes"
if ! [ -x "$scenes" ]; then
    echo "no $scenes: build first (make native)" >&2
    exit 1
fi
work="$repo/build/screenshots-linux"
mkdir -p "$work"
# shellcheck source=../tests/linux/virtual-display.sh
. "$repo/tests/linux/virtual-display.sh"
start_virtual_display managed

for scene in splash main-idle main-running about; do
    rect="$work/$scene.rect"
    rm -f "$rect"
    "$scenes" "$scene" "$rect" &
    pid=$!
    for _ in $(seq 300); do
        [ -s "$rect" ] && break
        sleep 0.05
    done
    if ! [ -s "$rect" ]; then
        echo "scene $scene did not come up" >&2
        kill "$pid" 2>/dev/null || true
        exit 1
    fi
    read -r x y w h <"$rect"
    /usr/bin/import -display "$DISPLAY" -window root "$work/$scene-screen.png"
    /usr/bin/convert "$work/$scene-screen.png" -crop "${w}x${h}+${x}+${y}" +repage -strip \
        -define png:exclude-chunks=date,time "$repo/docs/linux-$scene.png"
    echo "docs/linux-$scene.png: ${w}x${h}"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
