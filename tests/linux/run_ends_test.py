"""make run's script ends as the user asks it to, with exit code 0: Ctrl+C in
its terminal or a kill of the program, during the splash and with the main
window up. It runs the real program on the script's own virtual display, in
a pseudo terminal as a user's shell would:

    run_ends_test.py RUN_SCRIPT TARVIX
"""
import os
import pty
import select
import signal
import sys
import tempfile
import time

# Generous: a loaded machine starts Xvfb and the program slowly. A wait, not a measurement.
DEADLINE_S = 90

CASES = [
    # name, when, how
    ("Ctrl+C with the main window up", "main", "ctrl-c"),
    ("Ctrl+C during the splash", "handler", "ctrl-c"),
    ("SIGTERM to the program", "main", "term"),
    ("the terminal hangs up", "main", "hup"),
]


def program_pid(script_pid, name):
    """The program started by the script (a child of the script's shell)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/comm" % entry) as f:
                comm = f.read().strip()
        except OSError:
            continue
        if int(fields[1]) == script_pid and comm == name:
            return int(entry)
    return None


def catches_sigint(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (signal.SIGINT - 1)))
    except OSError:
        pass
    return False


def run_case(script, program, when, how):
    shot = os.path.join(tempfile.mkdtemp(prefix="tarvix-run-"), "run.png")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["TARVIX_RUN_SHOT"] = shot
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(script, [script, program], env)
    out = b""
    deadline = time.monotonic() + DEADLINE_S
    tarvix = None

    def read_some(timeout):
        nonlocal out
        r, _, _ = select.select([fd], [], [], timeout)
        if r:
            try:
                out += os.read(fd, 4096)
            except OSError:
                pass

    # Wait for the moment.
    while time.monotonic() < deadline:
        read_some(0.1)
        tarvix = tarvix or program_pid(pid, os.path.basename(program)[:15])
        if when == "handler" and tarvix and catches_sigint(tarvix):
            break
        if when == "main" and b"Screenshot:" in out:
            break
    else:
        os.kill(pid, signal.SIGKILL)
        return None, out, "the moment never came"
    if how == "ctrl-c":
        os.write(fd, b"\x03")
    elif how == "term":
        os.kill(tarvix, signal.SIGTERM)
    else:
        os.kill(tarvix, signal.SIGHUP)
    status = None
    while time.monotonic() < deadline:
        read_some(0.1)
        done, st = os.waitpid(pid, os.WNOHANG)
        if done:
            status = st
            break
    while True:
        r, _, _ = select.select([fd], [], [], 0.2)
        if not r:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.close(fd)
    if status is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        return None, out, "did not end"
    return status, out, ""


def main():
    script, program = sys.argv[1], sys.argv[2]
    failed = 0
    for name, when, how in CASES:
        status, out, why = run_case(script, program, when, how)
        text = out.decode("utf-8", "replace")
        problems = []
        if why:
            problems.append(why)
        elif not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            problems.append("ended with %s" % (
                "exit code %d" % os.WEXITSTATUS(status) if os.WIFEXITED(status)
                else "signal %d" % os.WTERMSIG(status)))
        for bad in ("X11 connection broke", "Terminated", "Killed"):
            if bad in text:
                problems.append("printed %r" % bad)
        if problems:
            failed += 1
            print("FAIL %s: %s\n--- output ---\n%s\n---" % (name, "; ".join(problems), text))
        else:
            print("PASS %s" % name)
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
