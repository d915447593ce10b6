#!/usr/bin/env python3
"""Where the window lands for each position code in Calendar.ini, measured on
the X server: the frame's outer rectangle is the client area (xwininfo) grown
by the window manager's _NET_FRAME_EXTENTS (none without a window manager).

Under openbox it also moves a window already shown and framed, from the
settings page (右下, then 設定更新, pressed through AT-SPI), which needs the
session and accessibility buses; and it drags a placed window elsewhere
(xdotool windowmove) and switches openbox's theme, which changes the frame:
the window stays where it was dragged, and 設定更新 places it again.

On scaled desktops (QT_SCALE_FACTOR, and Xft.dpi as a GNOME or KDE desktop
sets it) every code puts the frame at the start on the native pixel the
codes give for the frame's native size, rounded once, and keeps it there
through 設定更新 after 設定更新 (pressed with the pointer): under openbox at
1.25, 1.5, 2 and Xft.dpi 120, under mutter at 1.5, 1.625 and Xft.dpi 144,
under xfwm4 at 1.5 and 1.625, every code; and under each of them the codes
7, 5 and 3 at every scale from 1.125 to 2 in steps of 0.125.

Under mutter, which keeps a window it maps on the screen and so moves the
window before the program has placed it for its frame, and under xfwm4,
the placing codes put the frame where they say all the same.

usage: placement.py PROGRAM [openbox|mutter|xfwm4]   (on a display from
       tests/e2e/run; the name says that window manager manages it, and
       then the buses are there)
"""

import math
import os
import re
import sys
import time

import e2e
from e2e import Report, TITLE, poll

MARGIN = 10


def expected_corner(code, screen, outer, ratio=1):
    """Frame top-left (x, y) that a position code asks for, from the screen's
    and the frame's sizes in native pixels on a screen of that ratio: a margin
    of 10 logical pixels, each place rounded once to the nearest pixel (halves
    up), the centre's spare room halved and truncated towards zero."""
    (sw, sh), (w, h) = screen, outer
    near = math.floor(MARGIN * ratio + 0.5)
    right = math.floor(sw - w - MARGIN * ratio + 0.5)
    bottom = math.floor(sh - h - MARGIN * ratio + 0.5)
    return {
        7: (near, near),
        9: (right, near),
        5: (math.trunc((sw - w) / 2), math.trunc((sh - h) / 2)),
        1: (near, bottom),
        3: (right, bottom),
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

    # mutter and xfwm4 put a window they are not told where to put in their
    # own place.
    for code in (7, 9, 5, 1, 3, 8) if manager in (None, "openbox") else (7, 9, 5, 1, 3):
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
    if managed:
        started = time.monotonic()
        for desktop in SCALED_DESKTOPS[manager]:
            scaled_desktop(report, program_path, screen, manager, *desktop)
        report.note(f"scaled desktops: {time.monotonic() - started:.0f} s")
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


# Codes at a scale: every one, or 7, 5 and 3, whose places take every kind
# of rounding there is (the near margin, the far one, the centre).
EVERY_CODE = (7, 9, 5, 1, 3)
ROUNDINGS = (7, 5, 3)
STEPS = [1 + i / 8 for i in range(1, 9)]  # 1.125 ... 2


def factor(ratio, codes=ROUNDINGS, updates=2):
    return (f"QT_SCALE_FACTOR {ratio:g}", {"QT_SCALE_FACTOR": f"{ratio:g}"}, None, ratio, codes, updates)


def xft_dpi(dpi, codes=EVERY_CODE, updates=3):
    return (f"Xft.dpi {dpi}", {}, dpi, dpi / 96, codes, updates)


def named_and_steps(named):
    """The named scales with every code and three 設定更新, then the other
    steps with 7, 5 and 3 and two."""
    return named + [factor(r) for r in STEPS if r not in {d[3] for d in named}]


# (name, the program's environment, Xft.dpi on the display, the ratio of
# native to logical pixels that gives, the codes, 設定更新 presses in a row)
SCALED_DESKTOPS = {
    "openbox": named_and_steps([factor(1.25, EVERY_CODE, 3), factor(1.5, EVERY_CODE, 3),
                                factor(2, EVERY_CODE, 3), xft_dpi(120)]),
    "mutter": named_and_steps([factor(1.5, EVERY_CODE, 3), factor(1.625, EVERY_CODE, 3), xft_dpi(144)]),
    "xfwm4": named_and_steps([factor(1.5, EVERY_CODE, 3), factor(1.625, EVERY_CODE, 3)]),
}


def set_xft_dpi(dpi):
    """Writes Xft.dpi into the display's resource database (the root window's
    RESOURCE_MANAGER, what `xrdb -merge` writes on a display that has none),
    which Qt reads at start-up; None takes the database away again."""
    if dpi is None:
        e2e.run(["xprop", "-root", "-remove", "RESOURCE_MANAGER"])
    else:
        e2e.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n"])


def settings_file_state(directory):
    """Calendar.ini's inode and modification time: each save changes them."""
    status = os.stat(os.path.join(directory, "Calendar.ini"))
    return status.st_ino, status.st_mtime_ns


def press_with_pointer(window, frame_node, button):
    """Clicks `button` with the pointer. The accessibility tree may give
    places in Qt's logical pixels; they are scaled to the client area as the
    X server has it."""
    import ax

    x, y, w, _ = e2e.client_geometry(window)
    wx, wy, ww, _ = ax.extents(frame_node)
    bx, by, bw, bh = ax.extents(button)
    ratio = w / ww
    e2e.click(x + round((bx - wx + bw / 2) * ratio), y + round((by - wy + bh / 2) * ratio))


def scaled_desktop(report, program_path, screen, manager, name, env, dpi, ratio, codes, updates):
    """Position codes on a scaled desktop, from the settings page: the
    frame's place at the start, then after each of several 設定更新 in a row.
    Under openbox code 8 stays where openbox put it."""
    set_xft_dpi(dpi)
    try:
        for code in codes + ((8,) if manager == "openbox" and codes == EVERY_CODE else ()):
            directory = e2e.fresh_directory(f"calendar-scaled-{code}", f"{code}\r\n2\r\n".encode())
            program_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            with e2e.Program(program_path, directory, env=program_env) as program:
                scaled_code(report, program, directory, screen, f"{name}, code {code}", code, ratio, updates)
    finally:
        if dpi is not None:
            set_xft_dpi(None)


def scaled_code(report, program, directory, screen, name, code, ratio, updates):
    import ax

    if not poll(lambda: measure(program.pid, True), e2e.WINDOW_TIMEOUT):
        report.check(f"{name}: the window shows", False, f"its output: {program.output()!r}")
        return
    window = e2e.main_window(program.pid)
    if code == 8:
        want = (0, 0)  # where openbox puts a new window here
    else:
        # The program places the window again once the frame is known; the
        # place follows from the frame's native size, known once it stays.
        def at_place():
            frame = measure(program.pid, True)
            return frame and frame[:2] == expected_corner(code, screen, frame[2:], ratio) and frame
        poll(at_place, e2e.STEP_TIMEOUT)
    frame = settled(program.pid, True)
    if code != 8 and frame:
        want = expected_corner(code, screen, frame[2:], ratio)
    report.check(f"{name}: the start puts the frame at {want[0]},{want[1]}",
                 frame and frame[:2] == want, f"the frame is {frame} (x, y, width, height)")
    check_updates = f"{name}: {updates} × 設定更新 keep the frame at {want[0]},{want[1]}"
    app = ax.wait_for_application(program.pid)
    frame_node = app and ax.find(app, name=TITLE)
    button = frame_node and ax.find(frame_node, "push button", "設定更新")
    if not button:
        report.check(check_updates, False, f"no 設定更新 on the accessibility bus (application {app})")
        return
    places = []
    for _ in range(updates):
        before = settings_file_state(directory)
        press_with_pointer(window, frame_node, button)
        # The placement follows the save in the same handler.
        saved = poll(lambda: settings_file_state(directory) != before)
        frame = settled(program.pid, True) if saved else None
        places.append(frame[:2] if frame else "no save" if not saved else "never settled")
    report.check(check_updates, all(place == want for place in places),
                 f"one after another the frame went to {places}")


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
