#!/usr/bin/python3
"""Reads the real windows of the program through AT-SPI, as Orca does, and
checks what a screen reader hears: every control's name and role, the
option buttons' checked state, the spinners' numbers (also set from here),
and the status line's news at a run's start and stop, not every second.

  atspi_test.py FAKE_TARVIX

Run inside a private session bus (atspi-test.sh): it starts the accessibility
bus launcher there, then the program on the test platform, whose power
actions are records only. Exit code 0 when everything holds.
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

# The version as the build writes it (project(VERSION)).
VERSION = os.environ["TARVIX_VERSION_TEXT"]

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def pump(seconds):
    """Runs the main loop, where AT-SPI events arrive, for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(find, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        pump(0.1)
    raise SystemExit("timed out waiting for " + what)


def name_owned(name):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, 1000, None)
    return reply.unpack()[0]


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass
    return None


def frame(app, title):
    """The window of that title on screen; the main window is built hidden
    while the splash shows."""
    for i in range(app.childCount):
        f = app.getChildAtIndex(i)
        if f is not None and f.name == title and f.childCount > 0 and f.getState().contains(pyatspi.STATE_SHOWING):
            return f
    return None


def tree(f):
    """(name, role) of every control of a window, in tree order. The role, not
    its name: libatspi 2.56 names the push button "button", 2.46 "push button"."""
    return [(c.name, int(c.getRole())) for c in descendants(f)]


def role_text(role):
    return str(pyatspi.Role(role))


def show(what, f):
    for c in descendants(f):
        print("  %s: %-24r %s" % (what, c.name, c.getRoleName()))


def find(f, name, role):
    for c in descendants(f):
        if c.name == name and c.getRole() == role:
            return c
    raise SystemExit("no %s named %r" % (role, name))


def press(control):
    action = control.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def text_of(control):
    t = control.queryText()
    return t.getText(0, t.characterCount)


def main(argv):
    program = argv[1]
    launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"])
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    tarvix = None
    try:
        wait_for(lambda: name_owned("org.a11y.Bus"), 10, "the accessibility bus")
        tarvix = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, text=True)
        app = wait_for(lambda: application(tarvix.pid), 20, "the program on the accessibility bus")
        main_window = wait_for(lambda: frame(app, "Tarvix"), 20, "the main window")
        show("main", main_window)
        check_main(main_window)
        check_reading(main_window)
        check_run(main_window)
        press(find(main_window, "Info", pyatspi.ROLE_PUSH_BUTTON))
        about = wait_for(lambda: frame(app, "Info zu Tarvix"), 10, "the About window")
        show("about", about)
        check_about(about)
    finally:
        if tarvix is not None:
            tarvix.terminate()
            out, _ = tarvix.communicate(timeout=10)
            check("would have performed" not in out and "would have started" not in out, "no power action was even asked for")
        launcher.terminate()
        launcher.wait(timeout=10)
    if failures:
        print("%d failed" % len(failures))
        return 1
    return 0


def check_main(w):
    heard = tree(w)
    label, button, panel, text, spin = (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PANEL,
                                        pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON)
    for name, role in [
        (".: Tarvix :.", label), ("Info", button), ("Einstellungen:", panel),
        ("Stunden:", label), ("Minuten:", label), ("Sekunden:", label),
        ("In:", pyatspi.ROLE_RADIO_BUTTON), ("Um:", pyatspi.ROLE_RADIO_BUTTON),
        ("In: Stunden", text), ("In: Minuten", text), ("In: Sekunden", text),
        ("Um: Stunden", text), ("Um: Minuten", text), ("Um: Sekunden", text),
        ("In: Stunden", spin), ("In: Minuten", spin), ("In: Sekunden", spin),
        ("Um: Stunden", spin), ("Um: Minuten", spin), ("Um: Sekunden", spin),
        ("Uhr", label), ("Modus:", panel), ("Modus", pyatspi.ROLE_COMBO_BOX), ("Status:", panel),
        ("Tarvix ist bereit", pyatspi.ROLE_STATUS_BAR), ("Starten", button), ("Stoppen", button),
        ("V." + VERSION, label), ("", pyatspi.ROLE_SEPARATOR),
    ]:
        check((name, role) in heard, "main window: %s %r" % (role_text(role), name))
    check(not any(role == pyatspi.ROLE_FILLER for _, role in heard), "main window: no unnamed filler")
    check(w.getRole() == pyatspi.ROLE_FRAME, "the main window is a frame: %s" % w.getRoleName())
    info = find(w, "Info", pyatspi.ROLE_PUSH_BUTTON)
    check(info.description == "Informationen zum Programm und dem Entwickler",
          "Info's description is plain text: %r" % info.description)
    checked = {n: find(w, n, pyatspi.ROLE_RADIO_BUTTON).getState().contains(pyatspi.STATE_CHECKED)
               for n in ("In:", "Um:")}
    check(checked == {"In:": True, "Um:": False}, "\"In:\" checked, \"Um:\" not: %r" % checked)

    spinner = find(w, "In: Sekunden", pyatspi.ROLE_SPIN_BUTTON)
    value = spinner.queryValue()
    check((value.currentValue, value.minimumValue, value.maximumValue) == (0, 0, 59),
          "\"In: Sekunden\" spinner: 0 of 0..59, not its scroll position")
    hours = find(w, "Um: Stunden", pyatspi.ROLE_SPIN_BUTTON).queryValue()
    check(hours.maximumValue == 23, "\"Um: Stunden\" spinner runs to 23")
    value.currentValue = 5
    pump(0.3)
    field = find(w, "In: Sekunden", pyatspi.ROLE_TEXT)
    check(text_of(field) == "05", "a value set on the spinner shows in its field: %r" % text_of(field))
    check(value.currentValue == 5, "and the spinner reports it")


BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START, "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START, "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}

# What a screen reader gets at an offset of a field's text (-1: its end),
# for characters and for the other kinds (a field is one word and one line).
# At the end, a character is none; the word is the one just passed.
READINGS = [
    ("01", 0, "0", "01"), ("01", 1, "1", "01"), ("01", 2, "", "01"), ("01", -1, "", "01"),
    ("", 0, "", ""), ("", -1, "", ""),
    ("23", 0, "2", "23"), ("23", 2, "", "23"),
]


def set_field(field, typed):
    """The field's text as the user leaves it: pasted, or emptied by keys
    (the core puts a pasted empty text right)."""
    if typed:
        field.queryEditableText().setTextContents(typed)
    else:
        field.queryComponent().grabFocus()
        pump(0.2)
        for key in ["End"] + ["BackSpace"] * 3:
            pyatspi.Registry.generateKeyboardEvent(Gdk_keyval(key), None, pyatspi.KEY_SYM)
            pump(0.05)
    pump(0.3)


def Gdk_keyval(name):
    return {"End": 0xff57, "BackSpace": 0xff08}[name]


def check_reading(w):
    """Every question of a screen reader about a time field's text is answered
    at once, at every offset and for every kind of boundary: Qt's own reading
    of a line edit loops for ever over the word at the end."""
    for name in ("In: Stunden", "In: Minuten", "In: Sekunden"):
        field = find(w, name, pyatspi.ROLE_TEXT)
        for typed in ("01", "", "23"):
            set_field(field, typed)
            text = field.queryText()
            held = text_of(field)
            check(held == typed or (typed and held.lstrip("0") == typed.lstrip("0")), "%s holds %r: %r" % (name, typed, held))
            for offset in range(-1, len(held) + 2):
                for kind, boundary in BOUNDARIES.items():
                    for ask in (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset):
                        try:
                            ask(offset, boundary)
                        except GLib.Error as e:
                            check(False, "%s %r: %s at %d (%s) answered: %s" % (name, held, ask.__name__, offset, kind, e))
        check(application_answers(w), "%s: the program still answers" % name)
    field = find(w, "In: Sekunden", pyatspi.ROLE_TEXT)
    for typed, offset, char, word in READINGS:
        set_field(field, typed)
        text = field.queryText()
        got = (text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_CHAR)[0],
               text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_WORD_START)[0],
               text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)[0])
        check(got == (char, word, word), "%r at %d reads char, word, line %r" % (typed, offset, got))
    before = text.getTextBeforeOffset(2, pyatspi.TEXT_BOUNDARY_CHAR)[0]
    check(before == "3", "the character before the end of \"23\": %r" % before)
    for name, typed in (("In: Stunden", "0"), ("In: Minuten", "00"), ("In: Sekunden", "05")):
        set_field(find(w, name, pyatspi.ROLE_TEXT), typed)

    mode = find(w, "Modus", pyatspi.ROLE_COMBO_BOX)
    check(text_of(mode) == "Herunterfahren", "the mode list reads its entry as its text: %r" % text_of(mode))
    try:
        selection = mode.querySelection()
    except NotImplementedError:
        selection = None  # Qt 6.4 offers none
    if selection is not None:
        chosen = [selection.getSelectedChild(i).name for i in range(selection.nSelectedChildren)]
        check(chosen == ["Herunterfahren"], "the mode list's selection is its entry: %r" % chosen)


def application_answers(w):
    try:
        return w.childCount > 0
    except GLib.Error:
        return False


def check_run(w):
    status = find(w, "Tarvix ist bereit", pyatspi.ROLE_STATUS_BAR)
    stop = find(w, "Stoppen", pyatspi.ROLE_PUSH_BUTTON)
    news = []

    def heard(event):
        # Read as Orca would, when told: the start's text stands for a second.
        if event.source == status:
            news.append(event.source.name)

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    pump(0.3)
    press(find(w, "Starten", pyatspi.ROLE_PUSH_BUTTON))
    pump(3.4)
    during = status.name
    check(stop.description == during, "Stoppen carries the status line: %r" % stop.description)
    press(find(w, "Stoppen", pyatspi.ROLE_PUSH_BUTTON))
    pump(0.5)
    pyatspi.Registry.deregisterEventListener(heard, "object:property-change:accessible-name")
    check(during.startswith("Countdown: 00:00:0"), "the status line reads the countdown: %r" % during)
    check(status.name == "Aktion gestoppt.", "the status line reads the stop: %r" % status.name)
    check(news == ["Aktion wird gestartet", "Aktion gestoppt."],
          "told of the start and the stop, not of every second: %r" % news)


def check_about(w):
    heard = tree(w)
    label, button = pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON
    for name, role in [("Logo", pyatspi.ROLE_IMAGE), ("OK", button), ("Systeminfo...", button),
                       ("Entwickelt von:", pyatspi.ROLE_PANEL), ("Zur Zeitsteuerung des Tarvix Prozesses.", label),
                       ("Version " + VERSION, label), ("Tarvix", label)]:
        check((name, role) in heard, "About window: %s %r" % (role_text(role), name))
    check(not any(role == pyatspi.ROLE_FILLER for _, role in heard), "About window: no unnamed filler")
    check(w.getRole() == pyatspi.ROLE_DIALOG, "the About window is a dialog: %s" % w.getRoleName())


if __name__ == "__main__":
    sys.exit(main(sys.argv))
