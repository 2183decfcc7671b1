# Sourced by the screenshot scripts. shoot_scenes PREFIX runs each scene with
# launch_scene SCENE RECTFILE (the caller's function; it starts the scene in the
# background and prints nothing), waits for the scene to write its rectangle on
# the screen, and crops the screen to docs/PREFIX<scene>.png.
shoot_scenes() {
    local prefix="$1" work="$repo/build/screenshots-$1" scene rect pid x y w h
    mkdir -p "$work"
    for scene in splash main-idle main-running about; do
        rect="$work/$scene.rect"
        rm -f "$rect"
        launch_scene "$scene" "$rect" &
        pid=$!
        for _ in $(seq 300); do
            [ -s "$rect" ] && break
            sleep 0.1
        done
        if ! [ -s "$rect" ]; then
            echo "scene $scene did not come up" >&2
            kill "$pid" 2>/dev/null || true
            return 1
        fi
        read -r x y w h <"$rect"
        /usr/bin/import -display "$DISPLAY" -window root "$work/$scene-screen.png"
        /usr/bin/convert "$work/$scene-screen.png" -crop "${w}x${h}+${x}+${y}" +repage -strip \
            -define png:exclude-chunks=date,time "$repo/docs/$prefix$scene.png"
        echo "docs/$prefix$scene.png: ${w}x${h}"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
