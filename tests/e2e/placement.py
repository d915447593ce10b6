#!/usr/bin/env python3
"""Where the window lands for each position code in Calendar.ini, measured on
the X server: the frame's outer rectangle is the client area (xwininfo) grown
by the window manager's _NET_FRAME_EXTENTS (none without a window manager).

Under openbox it also moves a window already shown and framed, from the
settings page (右下, then 設定更新, pressed through AT-SPI), which needs the
session and accessibility buses; and it drags a placed window elsewhere
(xdotool windowmove) and switches openbox's theme, which changes the frame:
the window stays where it was dragged, and 設定更新 places it again.

Under mutter, which keeps a window it maps on the screen and so moves the
window before the program has placed it for its frame, the placing codes
put the frame where they say all the same.

usage: placement.py PROGRAM [openbox|mutter]   (on a display from
       tests/e2e/run; "openbox" or "mutter" says that window manager manages
       it, and under openbox the buses are there)
"""

import re
import sys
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


def measure(pid, managed):
    """The main window's frame rectangle once it can be told: mapped, and
    under a window manager framed."""
    window = e2e.main_window(pid)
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


def settled_at(program, managed, code, screen):
    """After a placement by a placing code: waits for the frame to reach the
    code's place for its size (the program may place the window again once
    the frame is known), then for it to settle; returns the settled frame."""
    def at_place():
        frame = measure(program.pid, managed)
        return frame if frame and frame[:2] == expected_corner(code, screen, frame[2:]) else None

    poll(at_place, e2e.STEP_TIMEOUT)
    return settled(program.pid, managed)


def main():
    program_path = sys.argv[1]
    manager = sys.argv[2] if len(sys.argv) > 2 else None
    managed = manager is not None
    report = Report(f"placement ({manager})" if managed else "placement")
    screen = e2e.screen_size()
    # Without a window manager a window stays where it was created; openbox,
    # as tests/e2e/run sets it up, puts a new window on an empty screen into
    # the top-left corner. Code 8 leaves the window at that place.
    default_corner = (0, 0)

    # mutter puts a window it is not told where to put in its own place.
    for code in (7, 9, 5, 1, 3) if manager == "mutter" else (7, 9, 5, 1, 3, 8):
        directory = e2e.fresh_directory(f"calendar-{code}", f"{code}\r\n0\r\n".encode())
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
    if manager == "openbox":
        move_shown_window(report, program_path, screen)
        drag_then_change_frame(report, program_path, screen)
    report.finish()


def move_shown_window(report, program_path, screen):
    """Top left (7) at start, then 右下 and 設定更新: the framed window moves
    to the bottom-right corner at once."""
    import ax  # needs the accessibility bus, there only under openbox

    directory = e2e.fresh_directory("calendar-move", b"7\r\n0\r\n")
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    with e2e.Program(program_path, directory, env=env) as program:
        frame = measure_when_placed(program, True, 7, screen)
        app = ax.wait_for_application(program.pid)
        if not report.check("設定更新 on a shown window: the program shows itself on the accessibility bus",
                            frame and app, f"frame {frame}, accessible {app}; output {program.output()!r}"):
            return
        frame_node = ax.find(app, name=TITLE)
        tab = ax.find(frame_node, "page tab", "設定")
        corner = ax.find(frame_node, "push button", "右下")
        e2e.click(*ax.centre(tab))
        poll(lambda: ax.showing(corner))
        ax.press(corner)
        ax.press(ax.find(frame_node, "push button", "設定更新"))

        x, y, w, h = settled_at(program, True, 3, screen)
        want = expected_corner(3, screen, (w, h))
        report.check(f"右下 + 設定更新 moves the shown window to {want[0]},{want[1]} (frame {w}x{h})",
                     (x, y) == want, f"the frame is at {x},{y}")


DRAGGED_TO = (300, 200)  # client area's top-left after the drag
OTHER_THEME = "Onyx"  # ships with openbox; its frame is 2, 2, 19, 2 against Clearlooks' 1, 1, 20, 1


def switch_openbox_theme(theme):
    """Writes `theme` into the running openbox's configuration file and has it
    read again (openbox --reconfigure); returns the theme it had."""
    path = re.search(r'= "(.*)"', e2e.run(["xprop", "-root", "-notype", "_OB_CONFIG_FILE"]))[1]
    with open(path, encoding="utf-8") as f:
        config = f.read()
    old = re.search(r"<theme>\s*<name>([^<]*)</name>", config)[1]
    config = re.sub(r"(<theme>\s*<name>)[^<]*(</name>)", lambda m: m[1] + theme + m[2], config, count=1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(config)
    e2e.run(["openbox", "--reconfigure"])
    poll(lambda: f'"{theme}"' in e2e.run(["xprop", "-root", "-notype", "_OB_THEME"], check=False))
    return old


def drag_then_change_frame(report, program_path, screen):
    """Bottom right (3) at start, on the settings page; dragged elsewhere, then
    openbox's theme switched: the frame changes and the window stays where it
    was dragged. 設定更新 places it at the bottom right again, for the new
    frame."""
    import ax

    directory = e2e.fresh_directory("calendar-drag", b"3\r\n2\r\n")
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    with e2e.Program(program_path, directory, env=env) as program:
        frame = measure_when_placed(program, True, 3, screen)
        window = e2e.main_window(program.pid)
        app = ax.wait_for_application(program.pid)
        if not report.check("drag, then a new frame: the window shows at the bottom right, on the accessibility bus",
                            frame and window and app and frame[:2] == expected_corner(3, screen, frame[2:]),
                            f"frame {frame}, accessible {app}; output {program.output()!r}"):
            return
        e2e.run(["xdotool", "windowmove", str(window), *map(str, DRAGGED_TO)])
        dragged = poll(lambda: (g := e2e.client_geometry(window)) and g[:2] == DRAGGED_TO and g)
        extents = e2e.frame_extents(window)
        if not report.check(f"drag, then a new frame: xdotool drags the window to {DRAGGED_TO[0]},{DRAGGED_TO[1]}",
                            dragged, f"the client area is at {e2e.client_geometry(window)}"):
            return
        old_theme = switch_openbox_theme(OTHER_THEME)
        try:
            changed = poll(lambda: (now := e2e.frame_extents(window)) != extents and now)
            settled(program.pid, True)
            client = e2e.client_geometry(window)
            report.check(f"drag, then a new frame: theme {OTHER_THEME} changes the frame {extents} -> {changed} "
                         f"and the window stays where it was dragged",
                         changed and client and client[:2] == DRAGGED_TO,
                         f"the client area is at {client and client[:2]} (placed again, the frame "
                         f"would be at {expected_corner(3, screen, frame[2:])} or near it)")
            ax.press(ax.find(ax.find(app, name=TITLE), "push button", "設定更新"))
            x, y, w, h = settled_at(program, True, 3, screen)
            want = expected_corner(3, screen, (w, h))
            report.check(f"drag, then a new frame: 設定更新 places the window at the bottom right again, "
                         f"{want[0]},{want[1]} (frame {w}x{h})", (x, y) == want, f"the frame is at {x},{y}")
        finally:
            switch_openbox_theme(old_theme)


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
    return settled(program.pid, managed) if code == 8 else settled_at(program, managed, code, screen)


if __name__ == "__main__":
    main()
