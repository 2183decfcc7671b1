#!/usr/bin/env bash
# Runs a command under Wine in a throwaway prefix with its own Xvfb display.
#
#   tests/windows/wine/wine-env.sh wine build/windows/Tarvix.exe
#   tests/windows/wine/wine-env.sh ctest --test-dir build/windows
#   . tests/windows/wine/wine-env.sh    # set up in this shell; torn down on
#                                       # exit or by tarvix_wine_stop
#
# Environment:
#   TARVIX_WINEPREFIX     prefix to use (default $REPO/build/wineprefix); must
#                         lie under $REPO/build, so ~/.wine is never touched
#   TARVIX_WINE_TIMEOUT   seconds before the command is killed (default 600,
#                         0 = no limit); exit code 124 then
#   TARVIX_WINE_DISPLAY   first X display number to try (default 90)
#   TARVIX_WINE_USE_DISPLAY=1  run on the current $DISPLAY, start no Xvfb
#
# Exports DISPLAY, WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES and
# TARVIX_WINE (the wine loader to call). Exit code is the command's.
# Needs: wine64 (Debian's wine), xvfb, util-linux (flock).

_tw_sourced=0
[ "${BASH_SOURCE[0]}" != "$0" ] && _tw_sourced=1

_tw_repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
_tw_xvfb_pid=""
_tw_lock_fd=""
_tw_locked=0

_tw_log() { echo "wine-env: $*" >&2; }

_tw_pick_wine() {
    if command -v wine64 >/dev/null 2>&1; then
        TARVIX_WINE="$(command -v wine64)"
    elif [ -x /usr/lib/wine/wine64 ]; then
        TARVIX_WINE=/usr/lib/wine/wine64
    elif command -v wine >/dev/null 2>&1; then
        TARVIX_WINE="$(command -v wine)"
    else
        _tw_log "wine not found (apt-get install wine64)"
        return 1
    fi
    # The Debian wrapper and our `wine ...` commands must agree on the loader.
    export WINELOADER="$TARVIX_WINE"
    export TARVIX_WINE
}

_tw_start_xvfb() {
    command -v Xvfb >/dev/null 2>&1 || { _tw_log "Xvfb not found (apt-get install xvfb)"; return 1; }
    local n="${TARVIX_WINE_DISPLAY:-90}" last=$(( ${TARVIX_WINE_DISPLAY:-90} + 100 ))
    local log="$WINEPREFIX.xvfb.log" i
    for (( ; n < last; n++ )); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # -noreset: no reset when the last client leaves, which a program
        # connecting just then would not survive.
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset </dev/null >"$log" 2>&1 &
        _tw_xvfb_pid=$!
        # Another run may grab the same number between our check and Xvfb's
        # own lock; then this Xvfb dies and we move on to the next number.
        for (( i = 0; i < 100; i++ )); do
            if ! kill -0 "$_tw_xvfb_pid" 2>/dev/null; then
                wait "$_tw_xvfb_pid" 2>/dev/null
                _tw_xvfb_pid=""
                break
            fi
            # The socket alone could belong to a racing run's server; the
            # lock file names the pid that owns the display.
            if [ -S "/tmp/.X11-unix/X$n" ] &&
               [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$_tw_xvfb_pid" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.05
        done
        if [ -n "$_tw_xvfb_pid" ]; then
            _tw_log "Xvfb :$n did not come up"
            kill "$_tw_xvfb_pid" 2>/dev/null
            wait "$_tw_xvfb_pid" 2>/dev/null
            _tw_xvfb_pid=""
        fi
    done
    _tw_log "no free X display (see $log)"
    return 1
}

_tw_prefix_ok() {
    # Only a prefix below build/ is ours to create and throw away.
    local build p
    build="$(realpath -m "$_tw_repo/build")"
    p="$(realpath -m "$1")"
    case "$p" in
        "$build"/?*) return 0 ;;
    esac
    _tw_log "refusing WINEPREFIX $p: not under $build"
    return 1
}

_tw_wine_quiet() { "$TARVIX_WINE" "$@" </dev/null >>"$_tw_setup_log" 2>&1; }

_tw_setup_prefix() {
    local prefix="$1" fresh=0
    if [ ! -f "$prefix/system.reg" ]; then
        fresh=1
        rm -rf "$prefix"
        mkdir -p "$prefix"
        if ! _tw_wine_quiet wineboot -i || ! wineserver -w; then
            _tw_log "wineboot failed (see $_tw_setup_log)"
            wineserver -k 2>/dev/null
            return 1
        fi
        # Keep the prefix self-contained: no links into the real home folders.
        local d
        for d in "$prefix"/drive_c/users/*/*; do
            if [ -L "$d" ]; then
                rm -f "$d" && mkdir -p "$d"
            fi
        done
    fi
    # Debian's Wine does not pick up fonts-wine (Tahoma, MS Sans Serif,
    # Marlett for the caption buttons) from its data folder; it does look in
    # C:\windows\Fonts, so link them in there.
    local f fonts="$prefix/drive_c/windows/Fonts"
    if [ -d /usr/share/wine/fonts ]; then
        mkdir -p "$fonts"
        for f in /usr/share/wine/fonts/*; do
            [ -e "$fonts/${f##*/}" ] || ln -s "$f" "$fonts/${f##*/}"
        done
    fi
    # Exact pixel sizes in tests need 96 DPI; user.reg stores 96 as 0x60.
    if [ "$fresh" = 1 ] || ! awk '/^\[Control Panel\\\\Desktop\]/ { on = 1; next }
            on && /^$/ { exit } on' "$prefix/user.reg" | grep -q -F '"LogPixels"=dword:00000060'; then
        local reg="$prefix.settings.reg"
        {
            printf 'REGEDIT4\r\n\r\n'
            printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:00000060\r\n\r\n'
            # Metric-compatible stand-ins; Wine ignores fontconfig's aliases.
            printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
            local pair
            for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" \
                        "Courier New=Liberation Mono" "Verdana=DejaVu Sans"; do
                if command -v fc-list >/dev/null 2>&1 && fc-list "${pair#*=}" | grep -q .; then
                    printf '"%s"="%s"\r\n' "${pair%%=*}" "${pair#*=}"
                fi
            done
        } >"$reg"
        _tw_wine_quiet reg import "Z:${reg//\//\\}" || { _tw_log "could not set DPI and fonts"; return 1; }
        wineserver -w
    fi
}

tarvix_wine_stop() {
    # Without the lock the prefix's server belongs to another run.
    if [ "$_tw_locked" = 1 ] && [ -d "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
    if [ -n "$_tw_xvfb_pid" ]; then
        kill "$_tw_xvfb_pid" 2>/dev/null
        wait "$_tw_xvfb_pid" 2>/dev/null
        _tw_xvfb_pid=""
    fi
    if [ -n "$_tw_lock_fd" ]; then
        eval "exec $_tw_lock_fd>&-"
        _tw_lock_fd=""
        _tw_locked=0
    fi
    trap - EXIT INT TERM HUP
}

tarvix_wine_start() {
    _tw_pick_wine || return 1
    command -v flock >/dev/null 2>&1 || { _tw_log "flock not found (apt-get install util-linux)"; return 1; }
    local prefix="${TARVIX_WINEPREFIX:-$_tw_repo/build/wineprefix}"
    _tw_prefix_ok "$prefix" || return 1
    prefix="$(realpath -m "$prefix")"
    mkdir -p "$(dirname "$prefix")"

    # Wine maps file names through the POSIX locale's character set: without
    # a UTF-8 locale (none set, as in a container or after `su -`) a name
    # such as "Prüfung" cannot be made at all. C.UTF-8 is on every Debian.
    if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
        export LC_ALL=C.UTF-8
    fi
    export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
    # Wine maps file names through the POSIX locale: without a UTF-8 one (none
    # set, as under su - or in a minimal image) no name beyond ASCII can be made.
    if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
        export LC_ALL=C.UTF-8
    fi
    # No Mono or Gecko install prompt, and no menu entries written to $HOME.
    export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

    trap 'tarvix_wine_stop' EXIT
    if [ "$_tw_sourced" = 0 ]; then
        trap 'tarvix_wine_stop; exit 130' INT
        trap 'tarvix_wine_stop; exit 143' TERM HUP
    fi

    # One run per prefix at a time: the trap's wineserver -k would kill the
    # other run's programs. Parallel jobs each need their own TARVIX_WINEPREFIX.
    exec {_tw_lock_fd}>"$prefix.lock"
    flock -w 900 "$_tw_lock_fd" || { _tw_log "prefix $prefix stays locked"; return 1; }
    _tw_locked=1

    _tw_setup_log="$prefix.setup.log"
    if [ "${TARVIX_WINE_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
        : # the user's own display
    else
        _tw_start_xvfb || return 1
    fi
    _tw_setup_prefix "$prefix" || return 1
}

if [ "$_tw_sourced" = 1 ]; then
    tarvix_wine_start || { tarvix_wine_stop; return 1; }
    return 0
fi

set -u
if [ $# -eq 0 ]; then
    sed -n '2,20p' "$0" >&2
    exit 2
fi
tarvix_wine_start || exit 1
# CI may run us with stdin closed; Wine programs then get an empty one.
if ! { : <&0; } 2>/dev/null; then
    exec </dev/null
fi
limit="${TARVIX_WINE_TIMEOUT:-600}"
if [ "$limit" != 0 ]; then
    timeout --kill-after=10 "$limit" "$@"
else
    "$@"
fi
rc=$?
[ "$rc" = 124 ] && _tw_log "command timed out after ${limit}s"
exit "$rc"
