#!/usr/bin/env bash
# The real program reached from outside: a second start, the command line and
# a gdbus script against the running instance, on a private session bus, with
# logind mocked by python3-dbusmock on a private system bus. A second bus
# connection under another uid is refused.
#
#   command-line-test.sh TARVIX MANUAL_PAGE
set -uo pipefail

tarvix="$1" manual="$2"
dir="$(mktemp -d /tmp/tarvix-cli-XXXXXX)"
chmod 755 "$dir"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null; kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    [ -n "${KEEP:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT

# Nothing may reach the machine's own buses.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
unset DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

bus() { # name -> address on stdout
    mkdir -p "$dir/$1"
    chmod 755 "$dir/$1"
    cat >"$dir/$1.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir/$1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    /usr/bin/dbus-daemon --config-file="$dir/$1.conf" --nofork --print-address=3 3>"$dir/$1.address" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$dir/$1.address" ] && break; sleep 0.1; done
    chmod 777 "$dir/$1"/* 2>/dev/null
}
bus system
bus session
DBUS_SYSTEM_BUS_ADDRESS="$(head -1 "$dir/system.address")"
DBUS_SESSION_BUS_ADDRESS="$(head -1 "$dir/session.address")"
export DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || { echo "FAIL no private bus"; exit 1; }

/usr/bin/python3 -m dbusmock --system --template logind -l "$dir/logind.log" >/dev/null 2>&1 &
pids+=($!)

fail=0
check() { # description, command...
    local what="$1"; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
# Waits up to 30 s for a command to succeed.
until_ok() {
    for _ in $(seq 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}
owner() { gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.GetNameOwner "$1"; }
check "logind mock on the private system bus" until_ok gdbus call --system -d org.freedesktop.login1 \
    -o /org/freedesktop/login1 -m org.freedesktop.DBus.Peer.Ping
run() { # expected exit code, expected output, args...
    local code="$1" text="$2"; shift 2
    local out rc
    out="$("$tarvix" "$@" 2>&1)"; rc=$?
    if [ "$rc" = "$code" ] && [ "$out" = "$text" ]; then echo "ok   tarvix $* -> $rc $out"
    else echo "FAIL tarvix $*: exit $rc (wanted $code), \"$out\" (wanted \"$text\")"; fail=1; fi
}

run 2 $'tarvix: Unbekanntes Argument „--abbrechen“.\n„tarvix --help“ nennt die möglichen Argumente.' --abbrechen
run 2 $'tarvix: Ungültige Zeit „0:75:00“ zu „--in“: erwartet H:MM:SS, höchstens 23:59:59.\n„tarvix --help“ nennt die möglichen Argumente.' --in 0:75:00
# --help and the manual page say the same: every word and its description.
flat() { tr -s ' \n' '  '; }
manual_text="$(MANWIDTH=400 man -l "$manual" 2>/dev/null | flat)"
help_ok=1
while IFS= read -r line; do
    case "$line" in "  --"*) ;; *) continue ;; esac
    desc="$(echo "$line" | sed -E 's/^  --[a-z]+( [^ ]+)? {2,}//')"
    case "$manual_text" in *"$desc"*) ;; *) echo "     not in the manual page: $desc"; help_ok=0 ;; esac
done < <("$tarvix" --help)
check "the manual page says what --help says" test "$help_ok" = 1
run 0 "Tarvix 0.9.3" --version

run 3 "Tarvix läuft nicht." --status
run 3 "Tarvix läuft nicht." --stoppen

# Two starts at the same moment: one instance, the other hands over and ends.
"$tarvix" -reverse >"$dir/a.out" 2>&1 & a=$!
"$tarvix" >"$dir/b.out" 2>&1 & b=$!
pids+=("$a" "$b")
check "an instance owns the name" until_ok owner org.example.Tarvix
ended() { ! kill -0 "$1" 2>/dev/null; }
for _ in $(seq 300); do ended "$a" || ended "$b" && break; sleep 0.1; done
if ended "$a" && ! ended "$b"; then first="$b"; wait "$a"; rc=$?
elif ended "$b" && ! ended "$a"; then first="$a"; wait "$b"; rc=$?
else first=""; rc=x; fi
check "two starts at once leave one instance" test -n "$first"
check "the second of them ended with 0" test "$rc" = 0
check "Qt's own option is ignored" test "$(cat "$dir/a.out" "$dir/b.out" | grep -c Argument)" = 0

answers() { "$tarvix" --status >/dev/null 2>&1; [ $? != 3 ]; }
check "the instance answers" until_ok answers
run 1 "Tarvix ist bereit" --status
# A second start without arguments only shows the first window.
"$tarvix"; rc=$?
check "a second start ends with 0" test "$rc" = 0
check "the first instance is still there" kill -0 "$first"

gdbus monitor --session --dest org.example.Tarvix >"$dir/monitor.log" 2>&1 &
pids+=($!)
check "the monitor listens" until_ok grep -q "owned by" "$dir/monitor.log"
run 0 "„Ruhezustand“ in 00:45:00" --in 0:45:00 --modus Ruhezustand
run 1 "Es steht schon eine Aktion an: „Ruhezustand“ in 00:45:00." --um 23:30 --modus Neustart
check "State says a run waits" sh -c "gdbus call --session -d org.example.Tarvix -o /org/example/Tarvix \
    -m org.freedesktop.DBus.Properties.Get org.example.Tarvix State | grep -q \"(true, 'Ruhezustand', '\""
check "logind was asked whether it can hibernate" until_ok grep -q "CanHibernate" "$dir/logind.log"
check "the run holds an inhibitor" until_ok sh -c "gdbus call --system -d org.freedesktop.login1 \
    -o /org/freedesktop/login1 -m org.freedesktop.login1.Manager.ListInhibitors | grep -q Tarvix"
run 0 "Aktion gestoppt." --stoppen
check "the inhibitor is given back" until_ok sh -c "! gdbus call --system -d org.freedesktop.login1 \
    -o /org/freedesktop/login1 -m org.freedesktop.login1.Manager.ListInhibitors | grep -q Tarvix"
run 1 "Es steht keine Aktion an." --stoppen
changes() { grep -c "PropertiesChanged" "$dir/monitor.log"; }
check "State's changes are signalled: the run, then its stop" until_ok sh -c "grep -q \"'State': <(true, 'Ruhezustand', '\" '$dir/monitor.log' && grep -q \"'State': <(false, '', '')>\" '$dir/monitor.log'"
check "two changes, no more" test "$(changes)" = 2
check "nothing was performed" sh -c "! grep -Eq ' (Hibernate|PowerOff|Reboot|Suspend)( |$)' $dir/logind.log"

# Another user's connection to the same bus is refused by the instance.
if command -v setpriv >/dev/null && [ "$(id -u)" = 0 ]; then
    out="$(setpriv --reuid=65534 --regid=65534 --clear-groups gdbus call --session -d org.example.Tarvix \
        -o /org/example/Tarvix -m org.example.Tarvix.Stop 2>&1)"
    check "a caller of another uid is refused" sh -c "echo '$out' | grep -q AccessDenied"
fi

# A gdbus script starts a run; it fires in the instance, on logind's mock.
out="$(gdbus call --session -d org.example.Tarvix -o /org/example/Tarvix -m org.example.Tarvix.Start \
    Standby "in 0:00:02")"
check "gdbus Start answers 0" test "$out" = "(0, '„Standby“ in 00:00:02')"
check "the run fires: logind is asked to suspend" until_ok grep -Eq "Suspend( |$)" "$dir/logind.log"
check "the instance ends after its action" until_ok ended "$first"
check "logind saw exactly one suspension" test "$(grep -Ec ' Suspend( |$)' "$dir/logind.log")" = 1

# A hung instance: the client gives up and starts nothing.
"$tarvix" & hung=$!
pids+=("$hung")
check "a new instance answers" until_ok answers
kill -STOP "$hung"
run 3 "Tarvix antwortet nicht; es wurde nichts ausgeführt." --status
run 3 "Tarvix antwortet nicht; es wurde nichts ausgeführt." --in 0:10:00
kill -CONT "$hung"
exit "$fail"
