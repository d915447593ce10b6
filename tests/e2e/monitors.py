#!/usr/bin/env python3
"""Two monitors of different scales, as a laptop at 150 % beside a monitor
at 100 % gives them: RandR monitors on one X screen (tests/e2e/run sets
them up: LEFT 1920 x 1080 at 0,0 and the primary PRIM 1280 x 1024 at
1920,0) and QT_SCREEN_SCALE_FACTORS="LEFT=1;PRIM=1.5".

- Every position code puts the frame on the primary monitor, on the native
  pixel the codes give for the frame's native size at 1.5, at the start and
  after each of three 設定更新 (pressed with the pointer).
- Dragged by its title bar with the real pointer (xdotool: button down on
  the title bar, the pointer moved, button up) onto LEFT and back, the window
  takes the native size of its page at each monitor's ratio (xwininfo), a
  screenshot of it shows the page filling it as at the start, and once the
  pointer has let go nothing moves it.

usage: monitors.py PROGRAM openbox|mutter|xfwm4   (on a display from
       tests/e2e/run with the monitors and the buses)
"""

import os
import re
import subprocess
import sys
import time

import e2e
import placement
from e2e import Report, TITLE, poll

SCALES = {"QT_SCREEN_SCALE_FACTORS": "LEFT=1;PRIM=1.5"}
PRIM = (1920, 0, 1280, 1024)  # x, y, width, height in native pixels
LEFT = (0, 0, 1920, 1080)
PAGE = (362, 323)  # the client area in logical pixels
# The mean difference per colour channel (0-255) between two pictures of
# the page that still counts as the same page: drawn at 1 and at 1.5 and
# scaled, glyphs and lines differ a little; an empty grey band or a page cut
# off differs in a good part of the picture.
SAME_PAGE = 12


def native_page(ratio):
    return tuple(int(side * ratio + 0.5) for side in PAGE)


def size_hints(window):
    """(base, increment) sizes of the window's WM_NORMAL_HINTS, each (width,
    height); base 0 and increment 1 where the hints give none."""
    out = e2e.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], check=False)
    pair = lambda name, default: tuple(map(int, m.groups())) if (
        m := re.search(name + r": (-?\d+) by (-?\d+)", out)) else default
    return pair("base size", (0, 0)), pair("resize increment", (1, 1))


def holds_page(window, size, ratio):
    """Whether a client area of `size` is the page's native size at `ratio`,
    or that size rounded up to the size increments of the window's hints,
    which some window managers keep to (mutter: Qt writes an increment of 2
    at 1.5)."""
    page = native_page(ratio)
    (base_w, base_h), (inc_w, inc_h) = size_hints(window)
    up = lambda side, base, inc: base + -(-(side - base) // inc) * inc
    return tuple(size) in (page, (up(page[0], base_w, inc_w), up(page[1], base_h, inc_h)))


def on(monitor, rect):
    """Whether the centre of `rect` (x, y, width, height) lies on `monitor`."""
    mx, my, mw, mh = monitor
    x, y, w, h = rect
    cx, cy = x + (w - 1) // 2, y + (h - 1) // 2
    return mx <= cx < mx + mw and my <= cy < my + mh


def page_picture(geometry):
    """The client area on the screen, scaled to the page's logical size, as
    bytes of RGB (ImageMagick's import)."""
    x, y, w, h = geometry
    result = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                             "-resize", f"{PAGE[0]}x{PAGE[1]}!", "-depth", "8", "rgb:-"],
                            capture_output=True, timeout=30, stdin=subprocess.DEVNULL, check=True)
    return result.stdout


def difference(a, b):
    """The mean absolute difference per colour channel of two pictures."""
    if len(a) != len(b) or not a:
        return 255
    return sum(abs(p - q) for p, q in zip(a, b)) / len(a)


def keep_pictures(name, *pictures):
    """Writes pictures of the page (RGB at its logical size) into the
    group's log folder as PNG files, to be looked at."""
    for i, picture in enumerate(pictures):
        if picture:
            path = os.path.join(os.environ.get("E2E_LOGS", "."), f"{name}-{i}.png")
            subprocess.run(["convert", "-size", f"{PAGE[0]}x{PAGE[1]}", "-depth", "8", "rgb:-", path],
                           input=picture, timeout=30, check=False)


def codes(report, program_path, manager):
    px, py, pw, ph = PRIM
    for code in placement.EVERY_CODE:
        directory = e2e.fresh_directory(f"calendar-monitors-{code}", f"{code}\r\n2\r\n".encode())
        env = dict(SCALES, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        with e2e.Program(program_path, directory, env=env) as program:
            code_on_prim(report, program, directory, code)


def code_on_prim(report, program, directory, code):
    import ax

    px, py, pw, ph = PRIM
    name = f"PRIM at 1.5, code {code}"
    if not poll(lambda: placement.measure(program.pid, True), e2e.WINDOW_TIMEOUT):
        report.check(f"{name}: the window shows", False, f"its output: {program.output()!r}")
        return

    def want(frame):
        x, y = placement.expected_corner(code, (pw, ph), frame[2:], 1.5)
        return px + x, py + y

    poll(lambda: (f := placement.measure(program.pid, True)) and f[:2] == want(f), e2e.STEP_TIMEOUT)
    frame = placement.settled(program.pid, True)
    window = e2e.main_window(program.pid)
    client = window and e2e.client_geometry(window)
    at = want(frame) if frame else None
    report.check(f"{name}: the start puts the frame at {at} on PRIM, its page {native_page(1.5)} native",
                 frame and frame[:2] == at and holds_page(window, client[2:], 1.5),
                 f"the frame is {frame}, the client area {client}")
    app = ax.wait_for_application(program.pid)
    frame_node = app and ax.find(app, name=TITLE)
    button = frame_node and ax.find(frame_node, "push button", "設定更新")
    if not button or not at:
        report.check(f"{name}: 設定更新", False, f"no 設定更新 on the accessibility bus (application {app})")
        return
    places = []
    for _ in range(3):
        before = placement.settings_file_state(directory)
        placement.press_with_pointer(window, frame_node, button)
        saved = poll(lambda: placement.settings_file_state(directory) != before)
        frame = placement.settled(program.pid, True) if saved else None
        places.append(frame[:2] if frame else "no save" if not saved else "never settled")
    report.check(f"{name}: 3 × 設定更新 keep the frame at {at}", all(p == at for p in places),
                 f"one after another the frame went to {places}")


def drag_onto(window, monitor, steps=24):
    """Drags the window by its title bar with the pointer until its centre
    is on the middle of `monitor`: button down a little left of the title
    bar's middle, the pointer moved in `steps` moves, button up. A window
    manager that holds a window at a monitor's edge for a while (xfwm4) gets
    the rest of the way in a few more moves."""
    x, y, w, h = e2e.client_geometry(window)
    top = (e2e.frame_extents(window) or (0, 0, 0, 0))[2]
    e2e.move_pointer(x + w * 2 // 5, y - max(top // 2, 1))
    e2e.run(["xdotool", "mousedown", "1"])
    time.sleep(0.2)
    mx, _, mw, _ = monitor
    for _ in range(4):
        x, y, w, h = e2e.client_geometry(window)
        dx = mx + mw // 2 - (x + w // 2)
        if abs(dx) < 50:
            break
        for _ in range(steps):
            e2e.run(["xdotool", "mousemove_relative", "--", str(dx // steps), "0"])
            time.sleep(0.05)
        time.sleep(0.3)
    e2e.run(["xdotool", "mouseup", "1"])


def settled_client(window, settle=0.8):
    """The client area once it has stayed the same for `settle` seconds."""
    last = [None, 0.0]

    def steady():
        now = e2e.client_geometry(window)
        if now is None or now != last[0]:
            last[:] = [now, time.monotonic()]
            return None
        return now if time.monotonic() - last[1] >= settle else None

    return poll(steady, e2e.WINDOW_TIMEOUT)


def drag_across(report, program_path):
    directory = e2e.fresh_directory("calendar-monitors-drag", b"5\r\n0\r\n")
    with e2e.Program(program_path, directory, env=SCALES) as program:
        start = poll(lambda: placement.measure(program.pid, True), e2e.WINDOW_TIMEOUT)
        window = e2e.main_window(program.pid)
        client = window and settled_client(window)
        if not report.check(f"drag: the window opens on PRIM at its page's native size {native_page(1.5)}",
                            start and client and on(PRIM, client) and holds_page(window, client[2:], 1.5),
                            f"the client area is {client}; its output: {program.output()!r}"):
            return
        e2e.move_pointer(5, 1075)  # off the window
        reference = page_picture(client)
        for monitor, name, ratio in ((LEFT, "LEFT", 1), (PRIM, "PRIM", 1.5)):
            drag_onto(window, monitor)
            let_go = e2e.client_geometry(window)
            now = settled_client(window)
            report.check(f"drag onto {name}: the window is there at its page's native size {native_page(ratio)}",
                         now and on(monitor, now) and holds_page(window, now[2:], ratio),
                         f"the client area is {now}")
            report.check(f"drag onto {name}: nothing moves the window once the pointer has let go",
                         now and let_go and now[:2] == let_go[:2],
                         f"let go at {let_go}, then {now}")
            e2e.move_pointer(5, 1075)
            time.sleep(0.3)
            shown = page_picture(now) if now else b""
            off = difference(shown, reference)
            if not report.check(f"drag onto {name}: a screenshot shows the page filling the window as at the start",
                                off <= SAME_PAGE, f"mean difference {off:.1f} per channel (at most {SAME_PAGE})"):
                keep_pictures(f"drag-{name}", reference, shown)


def main():
    program_path, manager = sys.argv[1], sys.argv[2]
    report = Report(f"monitors ({manager})")
    monitors = e2e.run(["xrandr", "--listmonitors"])
    if not report.check("the display has the monitors LEFT and PRIM, PRIM primary",
                        "*PRIM 1280/" in monitors and "LEFT 1920/" in monitors, monitors):
        report.finish()
    drag_across(report, program_path)
    codes(report, program_path, manager)
    report.finish()


if __name__ == "__main__":
    main()
