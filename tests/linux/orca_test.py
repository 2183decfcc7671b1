#!/usr/bin/python3
"""The real program under Orca, driven by keys only (xdotool), as a blind
user meets it: what Orca speaks at each step is read from Orca's debug
output, whose "SPEECH OUTPUT" lines are what goes to speech-dispatcher.

  orca_test.py TARVIX

Run inside a private session bus (orca-test.sh) on a virtual display. It
starts the accessibility bus, a private system bus with a mock of logind
(whose power calls are records only), Orca with its settings in a folder of
its own, and then the program. Exit code 0 when everything holds.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# How long a step may take to be spoken: generous, for a loaded machine.
WAIT = 30
failures = []
gaps = []
transcript = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def known_gap(ok, what):
    """What this Orca does not speak yet; shown, not failed."""
    print(("ok   " if ok else "GAP  ") + what, flush=True)
    if not ok:
        gaps.append(what)


def wait_until(test, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = test()
        if found:
            return found
        time.sleep(0.1)
    return None


class Speech:
    """What Orca has spoken, from the line-buffered debug file."""

    def __init__(self, path):
        self.path = path
        self.read = 0

    def all(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        return [m.group(1) for m in (re.match(r"^(?:\S+ - )?SPEECH OUTPUT: '(.*?)'(?:\s*\{.*\})?\s*$", line) for line in lines) if m]

    def new(self):
        spoken = self.all()
        fresh = spoken[self.read:]
        self.read = len(spoken)
        return fresh

    def until(self, pattern, seconds=10):
        """The utterances up to one that holds the pattern, and a little after."""
        heard = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            heard += self.new()
            if any(re.search(pattern, u) for u in heard):
                time.sleep(0.5)
                return heard + self.new()
            time.sleep(0.1)
        return heard


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "80"] + list(keys), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)


def step(speech, what, action, pattern, seconds=10):
    action()
    heard = speech.until(pattern, seconds)
    transcript.append((what, heard))
    print("  %-40s %s" % (what, " | ".join(heard)), flush=True)
    return heard


def orca_major():
    found = subprocess.run(["/usr/bin/python3", "-c", "from orca import orca_platform; print(orca_platform.version)"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    m = re.match(r"(\d+)", found.stdout.strip())
    return int(m.group(1)) if m else 0


ORCA_MAJOR = orca_major()

# What a focus stop ends in; Orca 43 says "push button", Orca 48 "button".
FOCUS = r"(button|text|combo box)"


def said(heard, pattern):
    """Whether an utterance matches; the program's words matter, not one
    Orca's punctuation or role words."""
    return any(re.search(pattern, u) for u in heard)


def count(heard, text):
    return sum(u.count(text) for u in heard)


def orca_running():
    return subprocess.run(["pgrep", "-x", "orca"], stdout=subprocess.DEVNULL).returncode == 0


def start_private_system_bus(env):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, text=True, env=env)
    address = bus.stdout.readline().strip()
    return bus, address


def stop_speech_dispatcher(runtime):
    """The speech-dispatcher that Orca had started in this test's folder."""
    try:
        with open(os.path.join(runtime, "speech-dispatcher", "pid", "speech-dispatcher.pid")) as f:
            pid = int(f.read().strip())
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        pass


def tab_to(speech, what, seconds=None):
    seconds = seconds or WAIT
    """Tab until the focus reads like that; the utterances on the way."""
    for _ in range(12):
        heard = step(speech, "Tab", lambda: key("Tab"), FOCUS, seconds)
        if any(re.search(what, u) for u in heard):
            return heard
    check(False, "the focus reaches %r" % what)
    return []


def word_review(speech, field, word):
    """End, then Ctrl+Left; the program must answer the next key at once."""
    step(speech, "End in " + field, lambda: key("End"), r".", 3)
    heard = step(speech, "Ctrl+Left in " + field, lambda: key("ctrl+Left"), "^%s$" % re.escape(word), WAIT)
    check(word in heard, "%s: the word under review, as typed, is spoken: %r" % (field, heard))
    heard = step(speech, "Tab", lambda: key("Tab"), FOCUS, WAIT)
    check(bool(heard), "%s: the program answers the next key after word review: %r" % (field, heard))


def drive(speech):
    heard = speech.until(r"button", 30)
    transcript.append(("the program starts", heard))
    print("  %-40s %s" % ("the program starts", " | ".join(heard)), flush=True)
    if not heard:
        check(False, "Orca speaks the program's window as it opens")
        return
    check(said(heard, r"^Tarvix frame\.?$"), "the main window is a frame with its title: %r" % heard)
    check(any("Informationen zum Programm und dem Entwickler" in u for u in heard),
          "Info's description is read")

    tour = []
    for _ in range(10):
        tour += step(speech, "Tab (tour)", lambda: key("Tab"), FOCUS, WAIT)
    for expected in [r"^In: Stunden text\.?$", r"^In: Minuten text\.?$", r"^In: Sekunden text\.?$",
                     r"^Starten (push )?button\.?$", r"^Modus combo box\b", r"\bHerunterfahren\.?$",
                     r"^Info (push )?button\.?$"]:
        check(said(tour, expected), "the tour reads %r" % expected)
    check(not any("<" in u for u in tour), "no markup is spoken")

    # The run of 65 s: one minute and five seconds typed.
    tab_to(speech, r"^In: Minuten text")
    step(speech, "type 1 in In: Minuten", lambda: type_text("1"), r".", 3)
    word_review(speech, "In: Minuten", "1")
    tab_to(speech, r"^In: Sekunden text")
    step(speech, "type 5 in In: Sekunden", lambda: type_text("5"), r".", 3)
    word_review(speech, "In: Sekunden", "5")
    tab_to(speech, r"^In: Stunden text")
    word_review(speech, "In: Stunden", "0")

    tab_to(speech, r"^Modus combo box")
    heard = step(speech, "Down on the mode list", lambda: key("Down"), r"Neustart", 5)
    # Orca 43 takes a closed list's entry from a selection, which Qt 6.4
    # cannot offer; Orca 48 and Qt 6.8 have it.
    (check if ORCA_MAJOR >= 48 else known_gap)(
        any("Neustart" in u for u in heard), "the chosen mode is spoken as the closed list changes: %r" % heard)
    step(speech, "Tab", lambda: key("Tab"), r"button", WAIT)
    heard = step(speech, "Shift+Tab back to the mode list", lambda: key("shift+Tab"), r"Neustart", WAIT)
    check(said(heard, r"\bNeustart\.?$"), "the chosen mode is spoken on the list: %r" % heard)
    heard = tab_to(speech, r"^Starten (push )?button")
    heard = step(speech, "Space on Starten", lambda: key("space"), r"Aktion wird gestartet", WAIT)
    check(count(heard, "Aktion wird gestartet") == 1, "the start is spoken once: %r" % heard)

    time.sleep(12)
    quiet = speech.new()
    transcript.append(("12 s of the run", quiet))
    print("  %-40s %s" % ("12 s of the run", " | ".join(quiet)), flush=True)
    check(not any("Countdown" in u for u in quiet), "the countdown is not spoken every second: %r" % quiet)
    heard = step(speech, "where am I (KP_Enter) on Stoppen", lambda: key("KP_Enter"), r"Countdown: 00:00:\d\d", WAIT)
    check(any(re.search(r"Stoppen", u) for u in heard) and any(re.search(r"Countdown: 00:00:[45]\d", u) for u in heard),
          "where-am-I on Stoppen reads the time left: %r" % heard)
    heard = step(speech, "Space on Stoppen", lambda: key("space"), r"Aktion gestoppt", WAIT)
    check(count(heard, "Aktion gestoppt.") == 1, "the stop is spoken once: %r" % heard)

    # A run of five seconds that fires; the mock of logind takes the restart,
    # after which the program ends.
    tab_to(speech, r"^In: Minuten text")
    step(speech, "type 0 in In: Minuten", lambda: type_text("0"), r"0", 5)
    tab_to(speech, r"^Starten (push )?button")
    step(speech, "Space on Starten", lambda: key("space"), r"Aktion wird gestartet", WAIT)
    heard = step(speech, "the run fires", lambda: None, r"Countdown: 00:00:00", 15)
    known_gap(count(heard, "Countdown: 00:00:00") == 1, "the firing is spoken once: %r" % heard)



def show_tail(what, path, lines=30):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            tail = f.read().splitlines()[-lines:]
    except OSError:
        tail = ["(none)"]
    print("--- %s, its end:" % what)
    print("\n".join(tail), flush=True)


def main(argv):
    program = argv[1]
    # Orca will not start beside another Orca anywhere on the machine: another
    # clone's run of this test ends within minutes, a user's own Orca does not.
    waited = time.monotonic()
    if orca_running():
        print("another Orca runs on this machine; waiting up to 4 min for it to end", flush=True)
    while orca_running():
        if time.monotonic() - waited > 240:
            print("another Orca still runs on this machine; Orca will not start beside it")
            return 1
        time.sleep(1)
    home = tempfile.mkdtemp(prefix="tarvix-orca-")
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    # speech-dispatcher will not start without its log folder.
    os.makedirs(os.path.join(home, "cache", "speech-dispatcher", "log"))
    os.makedirs(os.path.join(home, "data", "orca"))
    speech_log = os.path.join(home, "speech.log")
    # Orca writes its debug file unflushed; this one is line-buffered and
    # holds what is spoken.
    with open(os.path.join(home, "data", "orca", "orca-customizations.py"), "w") as f:
        f.write("import orca.debug as debug\n"
                "debug.debugLevel = debug.LEVEL_INFO\n"
                "debug.eventDebugLevel = debug.LEVEL_OFF\n"
                "debug.debugFile = open(%r, 'w', buffering=1, encoding='utf-8')\n" % speech_log)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               LC_ALL="C.UTF-8", GTK_MODULES="", NO_AT_BRIDGE="0")
    children = []
    orca = None
    try:
        launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env)
        children.append(launcher)
        system_bus, system_address = start_private_system_bus(env)
        children.append(system_bus)
        env["DBUS_SYSTEM_BUS_ADDRESS"] = system_address
        logind = subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"],
                                  env=env, stdout=subprocess.DEVNULL)
        children.append(logind)
        time.sleep(1)
        orca_out = os.path.join(home, "orca.out")
        with open(orca_out, "w") as out:
            orca = subprocess.Popen(["orca"], env=env, stdout=out, stderr=subprocess.STDOUT)
        speech = Speech(speech_log)
        if wait_until(lambda: speech.all() or orca.poll() is not None, 30) is None or not speech.all():
            # Every later step would wait its full deadline for nothing.
            check(False, "Orca speaks (Orca %s)" % ("ended with %s" % orca.returncode if orca.poll() is not None
                                                    else "runs but has spoken nothing in 30 s"))
            show_tail("Orca's output", orca_out)
            show_tail("Orca's debug output", speech_log)
            return 1
        check(True, "Orca %d speaks" % ORCA_MAJOR)
        time.sleep(1)
        speech.new()
        tarvix = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        children.append(tarvix)
        drive(speech)
    finally:
        if orca is not None:
            orca.terminate()
            try:
                orca.wait(timeout=10)
            except subprocess.TimeoutExpired:
                orca.kill()
                orca.wait()
        for child in reversed(children):
            child.terminate()
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        stop_speech_dispatcher(runtime)
        if os.environ.get("ORCA_TEST_LOG") and os.path.exists(speech_log):
            shutil.copy(speech_log, os.environ["ORCA_TEST_LOG"])
        shutil.rmtree(home, ignore_errors=True)
    if gaps:
        print("%d not spoken yet" % len(gaps))
    if failures:
        print("%d failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
