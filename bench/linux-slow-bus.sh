#!/usr/bin/env bash
# The native tarvix while logind is slow: the time from a click on "Starten"
# (through the X server) to the first countdown text on the screen, with
# logind answering its Inhibit only after TARVIX_BENCH_INHIBIT_DELAY_MS (8000).
# The logind is python3-dbusmock's on a private system bus (bench/linux-env.sh),
# with tests/linux/late_logind_inhibit.py laid over it; the 10 s countdown is
# ended before it fires.
#
# The status line is read off the screen: its pixels, as ink and paper, taken
# again and again (ImageMagick's import). A change of the text moves many ink
# pixels; the blink, which only changes the colour, moves next to none. After
# the click the line shows "Aktion wird gestartet", then "Countdown: 00:00:09":
# the second change of text is the figure.
#
#   bench/linux-slow-bus.sh [tarvix]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"
delay_ms=${TARVIX_BENCH_INHIBIT_DELAY_MS:-8000}
# shellcheck source=linux-env.sh
. "$repo/bench/linux-env.sh"
bench_env_up

/usr/bin/python3 - "$repo/tests/linux/late_logind_inhibit.py" "$delay_ms" <<'PY'
import sys
import dbus
logind = dbus.SystemBus().get_object('org.freedesktop.login1', '/org/freedesktop/login1')
logind.AddTemplate(sys.argv[1], dbus.Dictionary({'InhibitDelayMs': dbus.Int32(int(sys.argv[2]))}, signature='sv'),
                   dbus_interface='org.freedesktop.DBus.Mock')
PY

bench_spawn "$exe"
pid=$BENCH_LAST
win=$(bench_wait_window "$pid" Tarvix)
bench_tarvix_type "$win" txtSek 10
# The status line (Label5, 209 x 17 pixels at scale 1), a little inside its edges.
read -r lx ly < <("$bench_build/bench/control_at" main Label5)
crop="200x13+$((lx - 100))+$((ly - 6))"
read -r x y < <("$bench_build/bench/control_at" main cmd_start)
xdotool mousemove --window "$win" "$x" "$y"
sleep 0.5

/usr/bin/python3 - "$win" "$crop" <<'PY'
import subprocess, sys, time
win, crop = sys.argv[1], sys.argv[2]
w, h = (int(v) for v in crop.split('+')[0].split('x'))

def ink():
    raw = subprocess.run(['import', '-window', win, '-crop', crop, '-depth', '8', 'gray:-'],
                         capture_output=True, check=True).stdout
    return [b < 160 for b in raw[:w * h]]

last = ink()  # "Tarvix ist bereit"
# The button acts on the release, which xdotool sends last, just before it returns.
subprocess.run(['xdotool', 'click', '--delay', '0', '1'], check=True)
t_click = time.time()
changes, frames, start = [], 0, time.time()
while len(changes) < 2 and time.time() - start < 40:
    t = time.time()
    frames += 1
    frame = ink()
    moved = sum(a != b for a, b in zip(frame, last))
    # A new text, not the blink: more than a few pixels.
    if moved > max(20, sum(frame) // 10):
        changes.append(t)
    last = frame
if len(changes) < 2:
    sys.exit('the status line showed no countdown within 40 s')
print(f'click to "Aktion wird gestartet" {changes[0] - t_click:.2f} s, '
      f'to the first countdown text {changes[1] - t_click:.2f} s '
      f'(the screen read every {(time.time() - start) / frames * 1e3:.0f} ms)')
PY
bench_stop "$pid"
bench_no_action
echo "(logind answered Inhibit after $delay_ms ms; $exe)"
