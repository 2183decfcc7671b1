#!/usr/bin/env bash
# Takes the screenshots of docs/ under Wine on a virtual X display:
#   docs/splash.png  docs/main-idle.png  docs/main-running.png  docs/about.png
# Each scene is set up by tarvix_scenes.exe, which runs the real windows on the
# test platform: its power actions and process starts are fakes, and it drops
# every timer tick once the scene stands, so nothing shown can act on the
# computer.
#
#   docs/take-screenshots.sh [BUILD_DIR]     (default build/windows)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" = --inside ]; then
    scenes="$2"
    # shellcheck source=scene-shots.sh
    . "$repo/docs/scene-shots.sh"
    launch_scene() { exec wine "$scenes" "$1" "Z:${2//\//\\}"; }
    shoot_scenes ""
    exit 0
fi

build="$(realpath "${1:-$repo/build/windows}")"
scenes="$build/tests/windows/tarvix_scenes.exe"
if ! [ -f "$scenes" ]; then
    echo "no $scenes: build first (cmake --build build/windows)" >&2
    exit 1
fi
export TARVIX_WINEPREFIX="${TARVIX_WINEPREFIX:-$repo/build/wineprefix-docs}"
exec "$repo/tests/windows/run-in-wine.sh" --bash "$repo/docs/take-screenshots.sh" --inside "$scenes"
