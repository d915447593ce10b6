#!/usr/bin/env python3
"""Every button of the title bar Qt draws itself on Wayland, clicked with
the pointer, under a compositor that draws no title bar of its own (weston,
GNOME's mutter) and runs on the group's Xvfb (tests/e2e/run: the X server's
pointer is the compositor's, its screenshots show the compositor's output).
The program runs natively on Wayland (no DISPLAY).

- minimise: the program goes on running;
- maximise: the program goes on running, and the window, drawn, is where it
  was at its one size (the compositor's maximised state drawn at its size
  and given back at once, or none at all);
- close: the program ends, with status 0.

Where the window is and where its buttons are is read off screenshots: the
window is what differs from the empty desktop, and the buttons are the three
rightmost dark marks across its title bar.

usage: title_bar.py PROGRAM weston|mutter
"""

import subprocess
import sys
import time

import e2e
from e2e import Report, poll

AWAY = (2, 1020)  # the pointer's place off the window (a corner of the output)
TOLERANCE = 24  # colour steps (sum over R, G, B) a dithered desktop may differ by
TITLE_BAR = 28  # pixels from the window's top edge searched for the buttons' marks
PANEL = 40  # rows at the top left out: weston's panel, whose clock changes
STAYS_UP = 2.0  # seconds the program must keep running after a click


def window_rect(desktop, shot, step=2):
    """(left, top, right, bottom) of what differs from the empty desktop,
    looked at every `step` pixels (a window is larger than that)."""
    xs, ys = [], []
    for y in range(PANEL, shot.height, step):
        for x in range(0, shot.width, step):
            if differs(desktop.pixel(x, y), shot.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    # The found edges lie up to step - 1 pixels inside the window's own.
    return min(xs), min(ys), max(xs), max(ys)


def differs(a, b):
    return sum(abs(p - q) for p, q in zip(a, b)) > TOLERANCE


def buttons(desktop, shot, rect):
    """The x of the three rightmost dark marks across the title bar (its
    buttons' symbols: minimise, maximise, close), and the y of their row.
    Only the window's own pixels count: a dark desktop shows around it."""
    left, top, right, _ = rect
    columns, rows = set(), []
    for y in range(max(top - 2, 0), top + TITLE_BAR):
        dark = [x for x in range(left, right + 1)
                if sum(shot.pixel(x, y)) < 250 and differs(shot.pixel(x, y), desktop.pixel(x, y))]
        columns.update(dark)
        if dark and max(dark) > right - 80:
            rows.append(y)
    marks = []
    for x in sorted(columns):
        if marks and x - marks[-1][1] <= 3:
            marks[-1][1] = x
        else:
            marks.append([x, x])
    if len(marks) < 3 or not rows:
        return None
    return [(a + b) // 2 for a, b in marks[-3:]], (min(rows) + max(rows)) // 2


def region(shot, rect):
    left, top, right, bottom = rect
    return [shot.pixel(x, y) for y in range(top, bottom + 1, 3) for x in range(left, right + 1, 3)]


def click_button(report, program_path, desktop, index, name):
    # The last program's window gone (a compositor may fade it out).
    poll(lambda: window_rect(desktop, e2e.Screenshot()) is None, e2e.STEP_TIMEOUT)
    env = {"QT_QPA_PLATFORM": "wayland", "DISPLAY": None}
    with e2e.Program(program_path, e2e.fresh_directory("calendar-title-bar", b"5\r\n0\r\n"), env=env) as program:
        state = {}

        def shown():
            shot = e2e.Screenshot()
            rect = window_rect(desktop, shot)
            found = rect and buttons(desktop, shot, rect)
            if not found or state.get("rect") != rect:
                state.update(rect=rect)  # shown once it stays
                return None
            return shot, rect, found

        found = poll(shown, e2e.WINDOW_TIMEOUT)
        if not report.check(f"{name}: the window and its title bar's three buttons show", found,
                            f"window found at {state.get('rect')}; exit status {program.process.poll()}; "
                            f"its output: {program.output()!r}"):
            return
        shot, rect, (xs, y) = found
        before = region(shot, rect)
        # Over the button a while: the compositor has told the title bar where
        # the pointer is before the button goes down.
        e2e.move_pointer(xs[index], y)
        time.sleep(0.5)
        e2e.run(["xdotool", "mousedown", "1"])
        time.sleep(0.1)
        e2e.run(["xdotool", "mouseup", "1"])
        e2e.move_pointer(*AWAY)
        if index == 2:
            try:
                status = program.process.wait(timeout=e2e.STEP_TIMEOUT)
            except subprocess.TimeoutExpired:
                status = None
            report.check(f"{name}: the program ends, status 0", status == 0,
                         f"exit status {status}; the window was at {rect}, its buttons at {xs}, {y}; "
                         f"now the screen shows {window_rect(desktop, e2e.Screenshot())}")
            return
        time.sleep(STAYS_UP)
        report.check(f"{name}: the program goes on running", program.alive(),
                     f"exit status {program.process.poll()}; its output: {program.output()!r}")
        if index == 0:
            return
        # The window: back where it was at its one size and drawn alike.
        last = {}

        def same():
            now = e2e.Screenshot()
            last.update(rect=window_rect(desktop, now))
            return last["rect"] == rect and region(now, rect) == before

        report.check(f"{name}: the window is where it was, at its size, drawn as before",
                     poll(same, e2e.STEP_TIMEOUT), f"window {rect} before, {last.get('rect')} after")


def main():
    program_path, manager = sys.argv[1], sys.argv[2]
    report = Report(f"title bar ({manager})")
    # weston's X11 backend follows the X pointer only once the pointer has
    # been to the output's corner (before that it was seen a few hundred
    # pixels off).
    e2e.move_pointer(0, 0)
    time.sleep(0.3)
    # The empty desktop, once: a window closed a moment ago may still be
    # fading out.
    e2e.move_pointer(*AWAY)
    time.sleep(0.5)
    desktop = e2e.Screenshot()
    # Minimised last: weston may keep a minimised window's last picture
    # after its program has ended.
    for index, button in ((2, "close"), (1, "maximise"), (0, "minimise")):
        click_button(report, program_path, desktop, index, f"{manager}, {button}")
    report.finish()


if __name__ == "__main__":
    main()
