#!/usr/bin/env bash
# Runs a Windows program (or, with --bash, a script that runs some) under
# tests/windows/wine/wine-env.sh with Wine's windows left unmanaged. On the
# virtual display there is no window manager: managed, each window Wine maps
# or unmaps waits up to two seconds for one, and nobody draws title bars.
#
#   tests/windows/run-in-wine.sh build/windows/tests/windows/windows_tests.exe
#   tests/windows/run-in-wine.sh --bash SCRIPT [ARGS...]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exec "$here/wine/wine-env.sh" bash -c '
    if ! grep -A3 -F "[Software\\\\Wine\\\\X11 Driver]" "$WINEPREFIX/user.reg" 2>/dev/null | grep -q -F "\"Managed\"=\"N\""; then
        wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        wineserver -w
    fi
    if [ "$1" = --bash ]; then
        shift
        exec bash "$@"
    fi
    exec wine "$@"' run-in-wine "$@"
