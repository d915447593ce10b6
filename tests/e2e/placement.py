#!/usr/bin/env python3
"""Where the window lands for each position code in Calendar.ini, measured on
the X server: the frame's outer rectangle is the client area (xwininfo) grown
by the window manager's _NET_FRAME_EXTENTS (none without a window manager).

usage: placement.py PROGRAM [openbox]   (on a display from tests/e2e/run;
       "openbox" says that openbox manages it)
"""

import os
import sys
import tempfile
import time

import e2e
from e2e import Report, TITLE, poll

MARGIN = 10


def expected_corner(code, screen, outer):
    """Frame top-left (x, y) that a position code asks for."""
    (sw, sh), (w, h) = screen, outer
    return {
        7: (MARGIN, MARGIN),
        9: (sw - w - MARGIN, MARGIN),
        5: ((sw - w) // 2, (sh - h) // 2),
        1: (MARGIN, sh - h - MARGIN),
        3: (sw - w - MARGIN, sh - h - MARGIN),
    }[code]


def main_window(pid):
    """The program's visible window with the main window's title, or None."""
    for window in e2e.visible_windows(pid):
        if e2e.window_name(window) == TITLE:
            return window
    return None


def measure(pid, managed):
    """The main window's frame rectangle once it can be told: mapped, and
    under a window manager framed."""
    window = main_window(pid)
    if window is None:
        return None
    geometry = e2e.client_geometry(window)
    extents = e2e.frame_extents(window)
    if geometry is None or (managed and extents is None):
        return None
    return e2e.frame_rect(geometry, extents)


def settled(pid, managed, settle=0.5):
    """The frame rectangle once it has stayed the same for `settle` seconds."""
    last = [None, 0.0]

    def steady():
        now = measure(pid, managed)
        if now is None or now != last[0]:
            last[:] = [now, time.monotonic()]
            return None
        return now if time.monotonic() - last[1] >= settle else None

    return poll(steady, e2e.WINDOW_TIMEOUT)


def main():
    program_path = sys.argv[1]
    managed = sys.argv[2:] == ["openbox"]
    report = Report("placement (openbox)" if managed else "placement")
    screen = e2e.screen_size()
    # Without a window manager a window stays where it was created; openbox,
    # as tests/e2e/run sets it up, puts a new window on an empty screen into
    # the top-left corner. Code 8 leaves the window at that place.
    default_corner = (0, 0)

    for code in (7, 9, 5, 1, 3, 8):
        directory = tempfile.mkdtemp(prefix=f"calendar-{code}-", dir=os.environ.get("E2E_TMP"))
        with open(os.path.join(directory, "Calendar.ini"), "wb") as f:
            f.write(f"{code}\r\n0\r\n".encode())
        with e2e.Program(program_path, directory) as program:
            frame = measure_when_placed(program, managed, code, screen)
            others = other_windows(program.pid)
            if frame is None or others:
                report.check(f"code {code}: the main window shows alone", False,
                             f"main window {'measured' if frame else 'not found'}, other windows {others!r}; "
                             f"program output: {program.output()!r}")
                continue
            x, y, w, h = frame
            if code == 8:
                where, want = "is left where the window system puts it", default_corner
            else:
                where, want = "puts the frame at", expected_corner(code, screen, (w, h))
            report.check(f"code {code} {where} {want[0]},{want[1]} (frame {w}x{h})", (x, y) == want,
                         f"the frame is at {x},{y} (screen {screen[0]}x{screen[1]})")
    report.finish()


def other_windows(pid):
    return [name for name in (e2e.window_name(w) for w in e2e.visible_windows(pid)) if name != TITLE]


def measure_when_placed(program, managed, code, screen):
    """The settled frame, or None when the main window does not show (or an
    error box shows instead). For a placing code, waits for the expected
    place first: the program may place the window again once the frame is
    known."""
    if not poll(lambda: measure(program.pid, managed) or other_windows(program.pid), e2e.WINDOW_TIMEOUT):
        return None
    if measure(program.pid, managed) is None:
        return None
    if code != 8:
        def at_place():
            frame = measure(program.pid, managed)
            return frame if frame and frame[:2] == expected_corner(code, screen, frame[2:]) else None
        poll(at_place, e2e.STEP_TIMEOUT)
    return settled(program.pid, managed)


if __name__ == "__main__":
    main()
