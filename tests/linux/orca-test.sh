#!/bin/bash
# The real program under the Orca screen reader, driven by keys alone:
#
#   orca-test.sh TARVIX
#
# On a virtual display, in a session bus of its own (dbus-run-session) where
# orca_test.py starts the accessibility bus, speech-dispatcher, Orca and
# then the program, whose system bus is a private one with a mock of logind.
# What Orca speaks is read from its debug output. No bus of the machine is
# reached.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
for tool in orca xdotool speech-dispatcher; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
# shellcheck source=virtual-display.sh
. "$here/virtual-display.sh"
start_virtual_display || exit 1
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
dbus-run-session -- /usr/bin/python3 "$here/orca_test.py" "$1"
