#!/usr/bin/env python3
"""The program in a Wayland session, as a headless weston with XWayland gives
it (WAYLAND_DISPLAY, DISPLAY and XDG_SESSION_TYPE=wayland from
tests/e2e/run):

- with XWayland there it runs as an X11 client, so that it may place its own
  window (weston's own X window manager places X windows itself, so only
  that the window is made through XWayland is checked, not where it lands);
  the menu entry's launcher leaves that choice to the program;
- a platform the user chose wins (QT_QPA_PLATFORM=wayland);
- with no DISPLAY, or one that cannot be opened, it runs natively on Wayland,
  stays up and is readable on the accessibility bus;
- with no display it can open at all it prints the one line scripts/run
  prints without a display and exits with status 1 (no abort, no core dump).

usage: wayland.py PROGRAM SCRIPTS_RUN
"""

import os
import re
import subprocess
import sys
import time

import ax
import e2e
from e2e import Report, TITLE, poll

STAYS_UP = 2.0  # seconds the program must keep running once readable


def x_windows(pid):
    """The program's windows on the X display (XWayland) with the main
    window's title, mapped or not."""
    out = e2e.run(["xdotool", "search", "--pid", str(pid)], check=False)
    return [int(w) for w in out.split() if e2e.window_name(int(w)) == TITLE]


def readable(app):
    """The main window, showing, with the grid's 49 cells and the tab strip,
    as a screen reader reads them; None until then."""
    frame = ax.shown_window(app)
    if frame is None:
        return None
    grid = ax.find(frame, "table")
    tabs = [tab.name for tab in ax.find_all(frame, "page tab")]
    if grid is None or grid.childCount != 49 or tabs != ["カレンダー", "年齢計算", "設定"]:
        return None
    return frame


def unused_x_display():
    """An X display name that no server on this machine answers to."""
    for number in range(907, 1000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise RuntimeError("no unused X display number")


# The messages locale's variables: the no-display checks run in an English one.
MESSAGES_LOCALE = ("LC_ALL", "LC_MESSAGES")
ENGLISH = {"LANG": "C.UTF-8", "LC_ALL": None, "LC_MESSAGES": None}


def no_display_line(scripts_run):
    """What scripts/run says without a display, after its own name, in the
    English messages locale the checks below run the program in."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY") + MESSAGES_LOCALE}
    result = subprocess.run(["bash", scripts_run], env=dict(env, LANG="C.UTF-8"), capture_output=True,
                            text=True, timeout=30, cwd=e2e.fresh_directory("scripts-run"))
    m = re.fullmatch(r"scripts/run: (no display[^\n]*)\n", result.stderr)
    if not m:
        raise RuntimeError(f"no no-display message from {scripts_run}: {result.stderr!r}")
    return m[1]


def through_xwayland(report, path, name, env=None, args=()):
    with e2e.Program(path, e2e.fresh_directory("calendar-xwayland"), env=env, args=args) as program:
        windows = poll(lambda: x_windows(program.pid), e2e.WINDOW_TIMEOUT)
        report.check(f"{name}: the window is made through XWayland ({os.environ['DISPLAY']})",
                     windows and program.alive(), f"no X window; its output: {program.output()!r}")


def natively(report, program_path, name, env):
    """Started with `env`, the program is readable on the accessibility bus,
    has no X window, and is still running a while later."""
    env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with e2e.Program(program_path, e2e.fresh_directory("calendar-wayland"), env=env) as program:
        app = ax.wait_for_application(program.pid)
        frame = app and poll(lambda: readable(app), e2e.WINDOW_TIMEOUT)
        if not report.check(f"{name}: readable on the accessibility bus (window, grid, tabs)", frame,
                            f"application {app}; its output: {program.output()!r}"):
            return
        report.equal(f"{name}: no X window", x_windows(program.pid), [])
        time.sleep(STAYS_UP)
        report.check(f"{name}: still running {STAYS_UP:.0f} s later", program.alive() and readable(app),
                     f"exit status {program.process.poll()}; its output: {program.output()!r}")


def cannot_start(report, program_path, name, env, expected_line):
    directory = e2e.fresh_directory("calendar-nodisplay")
    with e2e.Program(program_path, directory, env=env) as program:
        try:
            status = program.process.wait(timeout=e2e.WINDOW_TIMEOUT)
        except Exception:
            status = None
        report.equal(f"{name}: exit status 1 (not a signal, so no abort and no core dump)", status, 1)
        report.equal(f"{name}: the one line scripts/run prints without a display", program.output(),
                     expected_line)
        report.equal(f"{name}: nothing written in its directory", os.listdir(directory), [])


def main():
    program_path, scripts_run = sys.argv[1], sys.argv[2]
    report = Report("wayland")
    session = {"XDG_SESSION_TYPE": "wayland", "QT_QPA_PLATFORM": None}
    bad_display = unused_x_display()
    line = f"{os.path.basename(program_path)}: {no_display_line(scripts_run)}"

    through_xwayland(report, program_path, "Wayland session with XWayland", env=session)
    launcher = os.path.join(os.path.dirname(program_path), "calendar-ja")
    if os.path.exists(launcher):
        through_xwayland(report, launcher, "the menu entry's launcher in that session",
                         env=dict(session, LANG="en_US.UTF-8", LC_ALL=None, LC_TIME=None))
    else:
        report.note(f"no launcher at {launcher}; not checked")

    natively(report, program_path, "the user's QT_QPA_PLATFORM=wayland wins over XWayland",
             dict(session, QT_QPA_PLATFORM="wayland"))
    natively(report, program_path, "no DISPLAY: natively on Wayland", dict(session, DISPLAY=None))
    natively(report, program_path, f"DISPLAY={bad_display} cannot be opened: falls back to Wayland",
             dict(session, DISPLAY=bad_display))

    cannot_start(report, program_path, "neither display can be opened",
                 dict(session, DISPLAY=bad_display, WAYLAND_DISPLAY="no-such-compositor", **ENGLISH), line)
    cannot_start(report, program_path, "no display at all",
                 {"QT_QPA_PLATFORM": None, "DISPLAY": None, "WAYLAND_DISPLAY": None,
                  "XDG_SESSION_TYPE": None, **ENGLISH}, line)
    report.finish()


if __name__ == "__main__":
    main()
