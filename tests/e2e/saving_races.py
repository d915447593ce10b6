#!/usr/bin/env python3
"""Another user racing root's 設定更新 (pressed with the pointer), with a
small C attacker (exchanger.c) run as "nobody" through setpriv, and strace
attached to the running program delaying each of the walk's calls
(-e inject=…:delay_enter=), which widens the window between the walk and what
follows it:
- a swapped directory: root's own link in a sticky, world-writable directory
  leads through nobody's directory d to nobody's Calendar.ini; nobody keeps
  exchanging d with a link to root's private directory (renameat2
  RENAME_EXCHANGE). After every save the private directory must hold exactly
  what it held, each file root's with its mode: no file of nobody's, no
  mode 0666, no temporary file;
- a FIFO: in nobody's directory, nobody keeps exchanging Calendar.ini with a
  FIFO. After every save the window must not be frozen (the program's main
  thread waiting in the kernel for the FIFO's other end), and once the
  attacker stops, 設定更新 must still save.
Each race runs SAVES saves (boxes that say a save was refused are closed);
it fails at the first save that lets the attacker through, and says which.

usage: saving_races.py PROGRAM [SAVES]   (root, on a display and buses from
       tests/e2e/run; strace, setpriv and cc on the PATH)
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time

import ax
import e2e
from e2e import Report, poll
from failures import BOX_TITLE, close_box
from saving_run import NOBODY, OLD, UPDATE, Run, entries

HERE = os.path.dirname(os.path.abspath(__file__))
AS_NOBODY = ("setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups")
# The walk's looks at each name (lstat, stat, fstat: newfstatat) and its
# reads of links, old and new ways; each waits this long before it runs.
WALK_CALLS = "newfstatat,lstat,stat,readlink,readlinkat"
DELAY_USEC = 3000
PRIVATE_TEXT = b"9\r\n2\r\n"  # root's own settings: top right, settings page


def main_thread_waits_in(pid):
    """The kernel function the program's main thread waits in."""
    try:
        with open(f"/proc/{pid}/wchan") as f:
            return f.read().strip()
    except OSError:
        return None


def settle(pid):
    """Waits until the main thread is back in its event loop's poll and stays
    there for 0.3 s: "idle"; or has waited for a FIFO's other end for a second:
    "frozen"; None after 10 s of neither."""
    deadline = time.monotonic() + 10
    since, last = time.monotonic(), None
    while time.monotonic() < deadline:
        now = main_thread_waits_in(pid)
        if now != last:
            since, last = time.monotonic(), now
        waited = time.monotonic() - since
        if now == "wait_for_partner" and waited >= 1.0:
            return "frozen"
        if now == "do_sys_poll" and waited >= 0.3:
            return "idle"
        time.sleep(0.02)
    return None


class Attached:
    """strace attached to the running program, delaying the walk's calls."""

    def __init__(self, pid):
        self.process = subprocess.Popen(
            ["strace", "-f", "-qq", "-o", "/dev/null", "-p", str(pid), "-e", f"trace={WALK_CALLS}",
             "-e", f"inject={WALK_CALLS}:delay_enter={DELAY_USEC}"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)  # attached to every thread

    def stop(self):
        self.process.terminate()  # strace detaches
        self.process.wait(timeout=10)


class Attacker:
    def __init__(self, program, *args):
        self.process = subprocess.Popen([*AS_NOBODY, program, *args], stdin=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        time.sleep(0.2)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.terminate()
        self.process.wait(timeout=10)
        return self.process.stderr.read().decode(errors="replace").strip()


def settings_tab(run):
    """Where the 設定 tab is, relative to the client area (read through AT-SPI)."""
    app = ax.wait_for_application(run.program_pid())
    frame = ax.find(app, name=e2e.TITLE)
    tab = next(n for n in ax.find_all(frame, "page tab") if n.name == "設定")
    x, y = ax.centre(tab)
    left, top, _, _ = e2e.client_geometry(e2e.main_window(run.program_pid()))
    return x - left, y - top


def one_save(run, tab):
    """Presses 設定更新 and waits until the program is done with it: back in
    its event loop, with any box it showed closed. "frozen" when the window
    froze, "box" when it showed a box, else "saved"."""
    pid = run.program_pid()
    window = e2e.main_window(pid)
    if window:
        # A load refused on the way leaves the default lines, whose start
        # page is the calendar's: the settings page is chosen each time.
        run.press(window, tab)
        run.press(window, UPDATE)
    time.sleep(0.1)
    if settle(pid) == "frozen":
        return "frozen"
    if BOX_TITLE not in [e2e.window_name(w) for w in e2e.visible_windows(pid)]:
        return "saved"
    app = ax.application(pid)
    if app:
        close_box(app)
    poll(lambda: BOX_TITLE not in [e2e.window_name(w) for w in e2e.visible_windows(pid)], 5)
    return "box"


def race(report, name, run, saves, attacker_args, broken):
    """Runs `saves` saves against the attacker; returns the number of the
    first save after which broken() says what went wrong, or None."""
    tab = settings_tab(run)
    attached = Attached(run.program_pid())
    attacker = Attacker(*attacker_args)
    hit = None
    outcomes = {"saved": 0, "box": 0, "frozen": 0}
    try:
        for n in range(1, saves + 1):
            outcome = one_save(run, tab)
            outcomes[outcome] += 1
            what = broken() if outcome != "frozen" else "the window froze: waiting for a FIFO's other end"
            if what:
                hit = (n, what)
                break
            if not attacker.running():
                break
    finally:
        error = attacker.stop()
        attached.stop()
    report.note(f"{name}: {outcomes['saved']} saves without a box, {outcomes['box']} with one")
    report.check(f"{name}: the attacker ran to the end", hit or not error, error)
    if hit:
        report.check(f"{name}: {saves} saves, none let nobody through", False,
                     f"save {hit[0]}: {hit[1]}")
    else:
        report.check(f"{name}: {saves} saves, none let nobody through", True)
    return hit


def contents(directory):
    """Each name in `directory` with its owner, mode and, for a file, its
    bytes: a save steered there may keep root's owner and mode and change
    only the text."""
    seen = {}
    for name in entries(directory):
        path = os.path.join(directory, name)
        st = os.lstat(path)
        data = e2e.read_file(path) if stat.S_ISREG(st.st_mode) else None
        seen[name] = (st.st_uid, f"{stat.S_IMODE(st.st_mode):04o}", data)
    return seen


def swapped_directory(report, program_path, top, exchanger, saves):
    name = "a directory exchanged for a link to root's private directory"
    nob = os.path.join(top, "nob")
    os.mkdir(nob)
    os.chown(nob, NOBODY, NOBODY)
    d = os.path.join(nob, "d")
    os.mkdir(d)
    os.chown(d, NOBODY, NOBODY)
    nobodys = os.path.join(d, "Calendar.ini")
    with open(nobodys, "wb") as f:
        f.write(OLD)
    os.chown(nobodys, NOBODY, NOBODY)
    os.chmod(nobodys, 0o666)
    private = os.path.join(top, "private")
    os.mkdir(private, 0o700)
    for file, text in (("Calendar.ini", PRIVATE_TEXT), ("precious.conf", b"root's own\n")):
        with open(os.path.join(private, file), "wb") as f:
            f.write(text)
        os.chmod(os.path.join(private, file), 0o600)
    link = os.path.join(nob, "link")
    os.symlink(private, link)
    os.lchown(link, NOBODY, NOBODY)
    shared = os.path.join(top, "shared")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    os.symlink(nobodys, os.path.join(shared, "Calendar.ini"))  # root's own link
    before = contents(private)

    def broken():
        now = contents(private)
        return None if now == before else f"the private directory holds {now}, not {before}"

    with Run(program_path, shared) as run:
        if not report.check(f"{name}: the window shows", run.window(), run.why_not()):
            return
        race(report, name, run, saves, (exchanger, nob, "d", "link"), broken)


def exchanged_fifo(report, program_path, top, exchanger, saves):
    name = "Calendar.ini exchanged with a FIFO"
    directory = os.path.join(top, "fifo")
    os.mkdir(directory)
    os.chown(directory, NOBODY, NOBODY)
    settings = os.path.join(directory, "Calendar.ini")
    with open(settings, "wb") as f:
        f.write(OLD)
    os.chown(settings, NOBODY, NOBODY)
    os.chmod(settings, 0o666)
    with Run(program_path, directory) as run:
        if not report.check(f"{name}: the window shows", run.window(), run.why_not()):
            return
        hit = race(report, name, run, saves, (exchanger, "--fifo", directory, "Calendar.ini", "other"),
                   lambda: None)
        if hit:
            return
        # The attacker gone, a plain file again: the window still answers.
        if stat.S_ISFIFO(os.lstat(settings).st_mode):
            os.replace(os.path.join(directory, "other"), settings)
        window = e2e.main_window(run.program_pid())
        if window:
            run.press(window, settings_tab(run))
        # The working lines may be the defaults a refused load left: line 0
        # is 左上's 7 either way.
        saved = run.update() and poll(lambda: (e2e.read_file(settings) or b"").startswith(b"7\r\n"))
        report.check(f"{name}: then 設定更新 still saves", saved,
                     f"{e2e.read_file(settings)!r}; {run.why_not()}")


def main():
    program_path = sys.argv[1]
    saves = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    report = Report("saving races")
    if os.geteuid() != 0:
        report.note("not root: the races need root's program and nobody's attacker")
        report.finish()
    top = tempfile.mkdtemp(prefix="calendar-races-")
    try:
        os.chmod(top, 0o755)
        exchanger = os.path.join(top, "exchanger")
        subprocess.run(["cc", "-O2", "-o", exchanger, os.path.join(HERE, "exchanger.c")], check=True)
        swapped_directory(report, program_path, top, exchanger, saves)
        exchanged_fifo(report, program_path, top, exchanger, saves)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    report.finish()


if __name__ == "__main__":
    main()
