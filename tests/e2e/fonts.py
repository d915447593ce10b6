#!/usr/bin/env python3
"""Every text of every page inside its control, in each Japanese Gothic a
desktop may bring, on an X display with the buses from tests/e2e/run:

- one start per font set: the designed IPA Gothics, and Noto Sans CJK JP, VL
  Gothic, Takao Gothic and IPAex Gothic each alone (a private fontconfig file
  in FONTCONFIG_FILE refuses every other font file under /usr/share/fonts), in
  a Japanese locale, with a style sheet (Qt's -stylesheet option) that draws
  every text in pure red. On a capture of the window (import -window) of each
  page, every control that has a text shows red ink (the grid's Saturdays
  their own blue, which a style sheet leaves as it is), and none of it lies on the
  control's edge or its border and the pixel inside it. A control's own ink is
  what lies in its rectangle (from the accessibility tree) outside those of
  the controls on it: Qt clips a widget's painting to its rectangle, so a text
  cut off at an edge leaves ink on that edge. The font files the program maps
  are those of the set. The same, in the IPA Gothics and in Noto Sans CJK JP,
  with a style sheet that sizes every font in points (font-size: 14pt);
- with the fonts this machine has (IPA beside Noto Sans CJK and VL Gothic, as
  scripts/setup installs them): LANG=ja_JP.UTF-8 and LANG=C.UTF-8 give the same
  pixels on every page, and the Japanese locale maps the same font files.

usage: fonts.py PROGRAM [--shots DIR]
  --shots DIR  also writes DIR/fonts-NAME.png for each font set: the three
               pages side by side in the program's own colours.
"""

import os
import subprocess
import sys

import ax
import e2e
from e2e import Report, poll

FONT_DIR = "/usr/share/fonts"
# (name, what the window should draw in, the font package's directory)
FONT_SETS = [
    ("ipa", "IPA P Gothic (the designed faces)", f"{FONT_DIR}/opentype/ipafont-gothic"),
    ("noto", "Noto Sans CJK JP alone", f"{FONT_DIR}/opentype/noto"),
    ("vl", "VL Gothic alone", f"{FONT_DIR}/truetype/vlgothic"),
    ("takao", "Takao Gothic alone", f"{FONT_DIR}/truetype/takao-gothic"),
    ("ipaex", "IPAex Gothic alone", f"{FONT_DIR}/opentype/ipaexfont-gothic"),
]
PAGES = ["カレンダー", "年齢計算", "設定"]
# (role, name) of a control on each page: it shows once the page does
PAGE_MARK = {"カレンダー": ("table", None), "年齢計算": ("label", "誕生日"),
             "設定": ("push button", "設定更新")}
FIRST_START = b"5\r\n0\r\n"  # centred, on the calendar page
FILLED_DAY = "28"  # every month has it; a double-click puts its full date into the date field
RED_TEXT = "* { color: #ff0000; selection-color: #ff0000; }\n"
# The same with every font sized in points, as a user's style sheet may size
# them: Qt then reports no pixel size, and each text must still be fitted at
# the height it is drawn (at the screen's 96 dpi, 14 pt is 18.7 pixels, about
# the window's own 19, at which the tab captions already need fitting).
POINT_SIZE = "14pt"
RED_TEXT_IN_POINTS = f"* {{ color: #ff0000; selection-color: #ff0000; font-size: {POINT_SIZE}; }}\n"
# The font sets tried with sizes in points: the designed faces and the
# tallest line.
POINT_SETS = ("ipa", "noto")
TEXT_ROLES = {"label", "push button", "radio button", "text", "page tab", "table cell", "panel"}

# The fontconfig file of one font set: the same as the widget tests' font
# sets use.
ONLY_FACE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fonts", "only_face.conf.in")


def is_ink(colour):
    r, g, b = colour
    return r - max(g, b) > 48


def is_grid_blue(colour):
    """The grid's Saturday blue, far bluer than a highlight's."""
    r, g, b = colour
    return b - max(r, g) > 120


def font_set_file(name, face_dir):
    path = os.path.join(os.environ.get("E2E_TMP", "/tmp"), f"fonts-{name}.conf")
    with open(path, "w") as f:
        with open(ONLY_FACE, encoding="utf-8") as template:
            f.write(template.read().replace("@FACE_DIR@", face_dir))
    return path


def mapped_fonts(pid):
    """The font files the program has mapped (FreeType maps each face it opens)."""
    with open(f"/proc/{pid}/maps") as f:
        paths = {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}
    return sorted(p for p in paths if p.lower().endswith((".ttf", ".otf", ".ttc", ".otc", ".pfb")))


class Window:
    """The started program's window, read through AT-SPI and captured with import."""

    def __init__(self, report, label, program):
        self.program = program
        self.label = label
        app = ax.wait_for_application(program.pid)
        self.frame = app and poll(lambda: ax.shown_window(app), e2e.WINDOW_TIMEOUT)
        self.window = self.frame and poll(lambda: e2e.main_window(program.pid), e2e.WINDOW_TIMEOUT)
        self.geometry = self.window and poll(lambda: e2e.client_geometry(self.window))
        self.ok = report.check(f"{label}: the window shows and is readable through AT-SPI", self.geometry,
                               f"application {app}; its output: {program.output()!r}")
        if self.ok:
            self.tabs = {node.name: node for node in ax.find_all(self.frame, "page tab")}

    def fill_date_field(self):
        """Double-clicks a day, so that the date field shows a full date."""
        cell = ax.find(self.frame, "table cell", FILLED_DAY)
        edit = ax.find(self.frame, "text", where=lambda n: not in_number_field(n))
        e2e.click(*ax.centre(cell), count=2)
        # Off the window, so that no control is drawn hovered in a capture.
        e2e.run(["xdotool", "mousemove", "0", "0"])
        return poll(lambda: ax.text(edit))

    def open_page(self, caption):
        ax.press(self.tabs[caption])
        role, name = PAGE_MARK[caption]
        return poll(lambda: ax.selected(self.tabs[caption]) and ax.showing(ax.find(self.frame, role, name)))

    def capture(self):
        """The window's pixels once two captures in a row agree (painting done)."""
        last = e2e.Screenshot(self.window)

        def settled():
            nonlocal last
            shot = e2e.Screenshot(self.window)
            same = shot.pixels == last.pixels
            last = shot
            return same

        poll(settled, interval=0.1)
        return last


def in_number_field(node):
    """Whether a node is part of a number field: its edit or one of its arrows."""
    parent = node.parent
    return ax.role(parent) == "filler" and any(ax.role(c) == "text" for c in ax.children(parent) if c)


def rect_contains(rect, x, y):
    rx, ry, rw, rh = rect
    return rx <= x < rx + rw and ry <= y < ry + rh


def text_controls(frame):
    """(node, rectangle, rectangles of what lies on it) of every showing control with a text."""
    controls = []
    for node in ax.descendants(frame):
        if ax.role(node) not in TEXT_ROLES or not ax.showing(node):
            continue
        if ax.role(node) == "push button" and in_number_field(node):
            continue  # a number field's arrows: no text
        shown = ax.text(node) if ax.role(node) == "text" else node.name
        if not shown.strip():
            continue
        rect = ax.extents(node)
        covered = [ax.extents(n) for n in ax.descendants(node) if ax.showing(n)]
        controls.append((node, rect, [r for r in covered if r[2] > 0 and r[3] > 0]))
    return controls


def margins(node, rect, shot, origin):
    """How far from each edge (left, top, right, bottom) a control's text must
    stay: its border and one pixel more. Buttons, the date field and panels
    have a frame or bevel two pixels wide; a tab has its lines at the sides
    and the bottom (an unselected one is drawn a pixel lower and two shorter
    than its place, under the strip's top line); labels, radio items, the
    grid's cells and a number field's edit have none of their own."""
    role = ax.role(node)
    if role == "push button" or (role == "text" and not in_number_field(node)):
        return (3, 3, 3, 3)
    if role == "page tab":
        return (2, 1, 2, 2) if ax.selected(node) else (2, 2, 2, 4)
    if role == "label":
        # A panel's bevel differs from what surrounds it; a label has none.
        x, y = rect[0] - origin[0], rect[1] - origin[1]
        if x > 0 and y > 0 and shot.pixel(x, y) != shot.pixel(x - 1, y - 1):
            return (3, 3, 3, 3)
    return (1, 1, 1, 1)


def ink_faults(frame, shot, origin):
    """Returns (number of controls checked, list of faults)."""
    faults = []
    controls = text_controls(frame)
    for node, rect, covered in controls:
        left, top, right, bottom = margins(node, rect, shot, origin)
        inked = (lambda c: is_ink(c) or is_grid_blue(c)) if ax.role(node) == "table cell" else is_ink
        x0, y0, w, h = rect
        ink = 0
        near = []
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if any(rect_contains(r, x, y) for r in covered):
                    continue
                if not inked(shot.pixel(x - origin[0], y - origin[1])):
                    continue
                ink += 1
                if x < x0 + left or y < y0 + top or x >= x0 + w - right or y >= y0 + h - bottom:
                    near.append((x - x0, y - y0))
        name = f"{ax.role(node)} {node.name!r} ({w} x {h})"
        if ink == 0:
            faults.append(f"{name} shows no text")
        elif near:
            faults.append(f"{name}: {len(near)} ink pixels in its edge bands (left, top, right, bottom) "
                          f"{(left, top, right, bottom)}, the first at {near[0]}")
    return len(controls), faults


def save(shot, name):
    """Keeps a capture in the group's log folder (E2E_KEEP=1 keeps that)."""
    path = os.path.join(os.environ.get("E2E_LOGS", "/tmp"), f"{name}.ppm")
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot.pixels)
    return path


def start(program_path, env, args=()):
    env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL=None)
    return e2e.Program(program_path, e2e.fresh_directory(settings=FIRST_START), env=env, args=args)


def check_font_set(report, program_path, stylesheet, name, label, face_dir, capture_name=None):
    env = {"FONTCONFIG_FILE": font_set_file(name, face_dir), "LANG": "ja_JP.UTF-8"}
    with start(program_path, env, ["-stylesheet", stylesheet]) as program:
        window = Window(report, label, program)
        if not window.ok:
            return
        report.check(f"{label}: a double-click on {FILLED_DAY} fills the date field", window.fill_date_field(),
                     "the date field stays empty")
        for page in PAGES:
            if not report.check(f"{label}: the {page} tab opens its page", window.open_page(page), "not selected"):
                continue
            shot = window.capture()
            checked, faults = ink_faults(window.frame, shot, window.geometry[:2])
            detail = "; ".join(faults)
            if faults:
                detail += f" (capture: {save(shot, f'fonts-{capture_name or name}-{PAGES.index(page)}')})"
            report.check(f"{label}: {page}: every text ({checked} controls) inside its control, clear of its border",
                         checked > 5 and not faults, detail or f"only {checked} controls with text")
        fonts = mapped_fonts(program.pid)
        report.check(f"{label}: draws from the set's fonts only ({', '.join(os.path.basename(f) for f in fonts)})",
                     fonts and all(f.startswith(face_dir + "/") for f in fonts), f"mapped {fonts}")


def page_captures(program_path, env, report, label):
    """(captures of the three pages, mapped font files), or None."""
    with start(program_path, env) as program:
        window = Window(report, label, program)
        if not window.ok or not window.fill_date_field():
            return None
        captures = []
        for page in PAGES:
            window.open_page(page)
            captures.append(window.capture())
        return captures, mapped_fonts(program.pid)


def difference(a, b):
    if (a.width, a.height) != (b.width, b.height):
        return f"sizes {a.width}x{a.height} and {b.width}x{b.height}"
    points = [(i // 3 % a.width, i // 3 // a.width) for i in range(0, len(a.pixels), 3)
              if a.pixels[i:i + 3] != b.pixels[i:i + 3]]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return f"{len(points)} pixels differ, within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}"


def check_locales(report, program_path):
    beside = [d for name, _, d in FONT_SETS if name in ("ipa", "noto", "vl")]
    report.check("installed fonts: IPA Gothic, Noto Sans CJK JP and VL Gothic are all installed",
                 all(os.path.isdir(d) for d in beside), f"some of {beside} missing; scripts/setup test installs them")
    japanese = page_captures(program_path, {"LANG": "ja_JP.UTF-8"}, report, "installed fonts, ja_JP.UTF-8")
    plain = page_captures(program_path, {"LANG": "C.UTF-8"}, report, "installed fonts, C.UTF-8")
    if not japanese or not plain:
        return
    for page, a, b in zip(PAGES, japanese[0], plain[0]):
        report.check(f"installed fonts: {page}: ja_JP.UTF-8 and C.UTF-8 give the same pixels",
                     a.pixels == b.pixels, a.pixels != b.pixels and difference(a, b))
    files = ", ".join(os.path.basename(f) for f in japanese[1])
    report.equal(f"installed fonts: ja_JP.UTF-8 draws from the same font files as C.UTF-8 ({files})",
                 japanese[1], plain[1])


def shots(report, program_path, directory):
    """Writes DIR/fonts-NAME.png per font set: the three pages side by side."""
    os.makedirs(directory, exist_ok=True)
    for name, label, face_dir in FONT_SETS:
        env = {"FONTCONFIG_FILE": font_set_file(name, face_dir), "LANG": "ja_JP.UTF-8"}
        with start(program_path, env) as program:
            window = Window(report, f"shot {label}", program)
            if not window.ok or not window.fill_date_field():
                continue
            pages = []
            for i, page in enumerate(PAGES):
                window.open_page(page)
                window.capture()
                pages.append(os.path.join(os.environ.get("E2E_TMP", "/tmp"), f"{name}-{i}.png"))
                e2e.run(["import", "-window", str(window.window), pages[-1]], timeout=30)
            out = os.path.join(directory, f"fonts-{name}.png")
            e2e.run(["convert", *pages, "-bordercolor", "white", "-border", "6", "+append", "-strip", out],
                    timeout=30)
            report.check(f"shot {label}: written to {out}", os.path.exists(out))


def style_sheet(file_name, text):
    path = os.path.join(os.environ.get("E2E_TMP", "/tmp"), file_name)
    with open(path, "w") as f:
        f.write(text)
    return path


def main():
    args = sys.argv[1:]
    shot_dir = None
    if "--shots" in args:
        at = args.index("--shots")
        shot_dir = args[at + 1]
        del args[at:at + 2]
    program_path = args[0]
    report = Report("fonts")
    stylesheet = style_sheet("red-text.qss", RED_TEXT)
    in_points = style_sheet("red-text-points.qss", RED_TEXT_IN_POINTS)
    for name, label, face_dir in FONT_SETS:
        if not report.check(f"{label}: its fonts are installed ({face_dir})", os.path.isdir(face_dir),
                            "missing; scripts/setup test installs them"):
            continue
        check_font_set(report, program_path, stylesheet, name, label, face_dir)
        if name in POINT_SETS:
            check_font_set(report, program_path, in_points, name, f"{label}, font-size {POINT_SIZE}", face_dir,
                           f"{name}-points")
    check_locales(report, program_path)
    if shot_dir:
        shots(report, program_path, shot_dir)
    report.finish()


if __name__ == "__main__":
    main()
