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
    work="$repo/build/screenshots"
    mkdir -p "$work"
    for scene in splash main-idle main-running about; do
        rect="$work/$scene.rect"
        rm -f "$rect"
        wine "$scenes" "$scene" "Z:${rect//\//\\}" &
        pid=$!
        for _ in $(seq 300); do
            [ -s "$rect" ] && break
            sleep 0.1
        done
        if ! [ -s "$rect" ]; then
            echo "scene $scene did not come up" >&2
            kill "$pid" 2>/dev/null || true
            exit 1
        fi
        read -r x y w h <"$rect"
        /usr/bin/import -display "$DISPLAY" -window root "$work/$scene-screen.png"
        /usr/bin/convert "$work/$scene-screen.png" -crop "${w}x${h}+${x}+${y}" +repage -strip \
            -define png:exclude-chunks=date,time "$repo/docs/$scene.png"
        echo "docs/$scene.png: ${w}x${h}"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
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
