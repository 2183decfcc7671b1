#!/bin/bash
# Reads the program's windows through AT-SPI, as a screen reader does:
#
#   atspi-test.sh FAKE_TARVIX
#
# On a virtual display, in a session bus of its own (dbus-run-session), where
# atspi_test.py starts the accessibility bus and the program. The system bus
# points nowhere; no bus of the machine is reached.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=virtual-display.sh
. "$here/virtual-display.sh"
start_virtual_display || exit 1
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# Debian's python3 has pyatspi; the first one on PATH may not.
dbus-run-session -- /usr/bin/python3 "$here/atspi_test.py" "$1"
