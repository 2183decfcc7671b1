#!/bin/bash
# A virtual display must not reset when its last client leaves: the next
# program, connecting just then, would fail. Each client here sets a root
# window property and leaves; the next one must still find it.
#
#   display-keeps-state.sh            on the display of virtual-display.sh
#   display-keeps-state.sh --current  on $DISPLAY (as started by wine-env.sh)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" != --current ]; then
    # shellcheck source=virtual-display.sh
    . "$here/virtual-display.sh"
    start_virtual_display || exit 1
fi
for run in 1 2 3; do
    if ! xprop -root -f TARVIX_PROBE 8s -set TARVIX_PROBE "run $run"; then
        echo "client $run found no display at $DISPLAY" >&2
        exit 1
    fi
    got="$(xprop -root TARVIX_PROBE 2>&1)"
    if [ "$got" != "TARVIX_PROBE(STRING) = \"run $run\"" ]; then
        echo "the display reset when its last client left: $got" >&2
        exit 1
    fi
done
echo "the display kept its state across 3 clients"
