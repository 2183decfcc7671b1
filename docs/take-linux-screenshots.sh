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
# shellcheck source=../tests/linux/virtual-display.sh
. "$repo/tests/linux/virtual-display.sh"
# shellcheck source=scene-shots.sh
. "$repo/docs/scene-shots.sh"
start_virtual_display managed

launch_scene() { exec "$scenes" "$1" "$2"; }
shoot_scenes linux-
