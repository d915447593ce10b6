#!/usr/bin/env python3
"""The program on desktops other than the test desktop's defaults, on an X
display with the buses from tests/e2e/run:

- the task bar's names: the icon name is the application title, the class
  matches the menu entry, the caption stays (xprop);
- the window's icon (_NET_WM_ICON, xprop): the calendar icon as
  packaging/icons draws it at 48 pixels, pixel for pixel;
- Qt's GTK platform theme with a dark GTK theme (Adwaita:dark): the screen
  reader reads the same tree as under the default theme, and a screenshot of
  the age page shows dark number fields where the default theme shows white
  ones;
- scaled by QT_SCALE_FACTOR: the window grows as one, and the grid's lines are
  all equally wide, a whole number of pixels.

usage: desktop.py PROGRAM
"""

import os
import subprocess
import sys

import ax
import e2e
from e2e import Report, TITLE, poll

APPLICATION_TITLE = "Calendar"
AGE_PAGE = b"5\r\n1\r\n"  # centred, opening on the age page
NUMBER_FIELDS = ["起点 年", "起点 月", "起点 日", "誕生日 年", "誕生日 月", "誕生日 日"]
DARK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}
CLIENT_SIZE = (362, 323)
APP_ID = "jp.example.calendar"
ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "icons")
ICON_SIZES = (48,)  # the sizes built into the program (CALENDAR_WINDOW_ICON_SIZES)


def start(program_path, settings, env=None):
    return e2e.Program(program_path, e2e.fresh_directory(settings=settings),
                       env=dict(env or {}, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))


def tree(app):
    """Every accessible object as (depth, role, name, number of children), in
    the order a screen reader walks them."""
    rows = []

    def visit(node, depth):
        rows.append((depth, ax.role(node), node.name, node.childCount))
        for child in ax.children(node):
            if child is not None:
                visit(child, depth + 1)

    visit(app, 0)
    return rows


def field_colours(app):
    """The most common colour of each number field's edit on the screen."""
    frame = ax.shown_window(app)
    shot = e2e.Screenshot()
    colours = {}
    for name in NUMBER_FIELDS:
        field = ax.find(frame, "text", name)
        x, y, w, h = ax.extents(field)
        colours[name] = shot.most_common((x + 1, y + 1, w - 2, h - 2))
    return colours


def read_theme(report, program_path, label, env):
    """Starts the program on its age page; returns (tree, field colours), or
    None when it does not show."""
    with start(program_path, AGE_PAGE, env) as program:
        app = ax.wait_for_application(program.pid)
        frame = app and poll(lambda: ax.shown_window(app) and ax.find(ax.shown_window(app), "text", NUMBER_FIELDS[-1]),
                             e2e.WINDOW_TIMEOUT)
        if not report.check(f"{label}: the window is readable through AT-SPI", frame,
                            f"application {app}; windows {ax.describe_top_levels(app) if app else None}; "
                            f"its output: {program.output()!r}"):
            return None
        poll(lambda: e2e.main_window(program.pid))
        first = tree(app)
        # Read again once it has settled: the tree must not be caught half-built.
        settled = poll(lambda: (t := tree(app)) == first and t)
        return settled or tree(app), field_colours(app)


def first_difference(a, b):
    for i in range(max(len(a), len(b))):
        left = a[i] if i < len(a) else None
        right = b[i] if i < len(b) else None
        if left != right:
            return left, right
    return None


def themes(report, program_path):
    default = read_theme(report, program_path, "default theme", {})
    dark = read_theme(report, program_path, "GTK theme Adwaita:dark", DARK_THEME)
    if not default or not dark:
        return
    default_tree, light_fields = default
    dark_tree, dark_fields = dark
    report.check(f"GTK theme: the screen reader reads the same tree as under the default theme "
                 f"({len(default_tree)} objects)", dark_tree == default_tree,
                 f"first difference (default, GTK): {first_difference(default_tree, dark_tree)}")
    report.check("default theme: the number fields are white (so the check below can see one)",
                 all(c == (255, 255, 255) for c in light_fields.values()), f"{light_fields}")
    light = {name: c for name, c in dark_fields.items() if e2e.luminance(c) >= 0.5}
    report.check("GTK theme Adwaita:dark: no number field is white or light on the screenshot",
                 not light, f"light fields {light}; all {dark_fields}")


def task_bar(report, program_path):
    with start(program_path, AGE_PAGE) as program:
        window = poll(lambda: e2e.main_window(program.pid), e2e.WINDOW_TIMEOUT)
        if not report.check("task bar: the window shows", window, f"its output: {program.output()!r}"):
            return
        prop = lambda name: e2e.run(["xprop", "-id", str(window), name]).strip()
        report.equal("task bar: _NET_WM_ICON_NAME is the application title", prop("_NET_WM_ICON_NAME"),
                     f'_NET_WM_ICON_NAME(UTF8_STRING) = "{APPLICATION_TITLE}"')
        report.equal("task bar: WM_ICON_NAME is the application title", prop("WM_ICON_NAME"),
                     f'WM_ICON_NAME(STRING) = "{APPLICATION_TITLE}"')
        report.equal("task bar: WM_CLASS stays Calendar, Calendar", prop("WM_CLASS"),
                     'WM_CLASS(STRING) = "Calendar", "Calendar"')
        report.equal("task bar: the caption stays", e2e.window_name(window), TITLE)
        icons = window_icons(window)
        report.equal("task bar: _NET_WM_ICON holds the icon in the sizes built in",
                     sorted(icons), [(size, size) for size in ICON_SIZES])
        for size in ICON_SIZES:
            shown, drawn = icons.get((size, size)), png_argb(os.path.join(ICONS, f"{APP_ID}-{size}.png"))
            report.check(f"task bar: the {size}x{size} icon is packaging/icons' PNG", shown and same_image(shown, drawn),
                         f"{'no such image' if not shown else f'{differing(shown, drawn)} of {len(drawn)} pixels differ'}")


def window_icons(window):
    """The images of a window's _NET_WM_ICON by (width, height), each a list
    of 0xAARRGGBB pixels, row by row."""
    out = e2e.run(["xprop", "-len", "100000000", "-id", str(window), "-notype",
                   "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"], check=False)
    if "=" not in out:
        return {}
    values = [int(v) for v in out.split("=", 1)[1].replace("\n", "").split(",") if v.strip()]
    images, at = {}, 0
    while at + 2 <= len(values):
        w, h = values[at], values[at + 1]
        images[(w, h)] = values[at + 2:at + 2 + w * h]
        at += 2 + w * h
    return images


def png_argb(path):
    """A PNG's pixels as 0xAARRGGBB, row by row (ImageMagick's convert)."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True,
                         timeout=30, stdin=subprocess.DEVNULL).stdout
    return [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2] for i in range(0, len(raw), 4)]


def differing(shown, drawn):
    """How many pixels differ by more than the rounding of Qt's premultiplied
    pixmaps: the same alpha, and each colour within one step once multiplied
    by it."""
    def off(a, b):
        alpha = a >> 24
        if alpha != b >> 24:
            return True
        return any(abs(((a >> s) & 255) - ((b >> s) & 255)) * alpha > 255 for s in (0, 8, 16))
    return sum(1 for a, b in zip(shown, drawn) if off(a, b)) + abs(len(shown) - len(drawn))


def same_image(shown, drawn):
    return differing(shown, drawn) == 0


def line_runs(colours, background):
    """(start, length) of each run of pixels that differ from the background."""
    runs = []
    for i, colour in enumerate(colours):
        if colour == background:
            continue
        if runs and runs[-1][0] + runs[-1][1] == i:
            runs[-1][1] += 1
        else:
            runs.append([i, 1])
    return [tuple(r) for r in runs]


def scaled(report, program_path, factor):
    name = f"QT_SCALE_FACTOR={factor}"
    with start(program_path, b"5\r\n0\r\n", {"QT_SCALE_FACTOR": str(factor)}) as program:
        window = poll(lambda: e2e.main_window(program.pid), e2e.WINDOW_TIMEOUT)
        geometry = window and poll(lambda: e2e.client_geometry(window))
        if not report.check(f"{name}: the window shows", geometry, f"its output: {program.output()!r}"):
            return
        x, y, w, h = geometry
        want = tuple(int(side * factor + 0.5) for side in CLIENT_SIZE)
        report.equal(f"{name}: the window scales as one ({want[0]}x{want[1]})", (w, h), want)
        # The grid fills the top of the calendar page, 361 x 224 (logical
        # pixels): 7 columns 50 wide and rows 31 high, a line after each; the
        # panel below starts at 225. Across the top of the header row, and
        # down a column that does not hold today's highlighted cell, every
        # pixel is the grid's background or a line.
        today_column = (e2e.today().weekday() + 1) % 7  # Sunday first
        column_left = 51 * (1 if today_column == 0 else 0)
        top, left = int(3 * factor), int((column_left + 3) * factor)
        shot = e2e.Screenshot()
        background = shot.pixel(x + left, y + top)
        across = [shot.pixel(x + i, y + top) for i in range(w)]
        down = [shot.pixel(x + left, y + i) for i in range(int(225 * factor))]
        thickness = max(1, int(factor + 0.5))
        for direction, runs in (("column", line_runs(across, background)), ("row", line_runs(down, background))):
            widths = sorted({length for _, length in runs})
            report.check(f"{name}: 7 {direction} lines, each {thickness} px wide", len(runs) == 7 and widths == [thickness],
                         f"lines (start, width) {runs}")


def main():
    program_path = sys.argv[1]
    report = Report("desktop")
    task_bar(report, program_path)
    themes(report, program_path)
    for factor in (1.25, 1.5, 2):
        scaled(report, program_path, factor)
    report.finish()


if __name__ == "__main__":
    main()
