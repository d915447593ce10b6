#!/usr/bin/env python3
"""Today's mark on the grid, as users see and hear it, under openbox, in the
default (light) palette and under Qt's GTK theme with Adwaita:dark, the clock
set by libfaketime to 5 May 2026 (こどもの日, a Tuesday):

- on real screenshots, today's cell carries a frame: a line a few pixels
  inside the cell, all round it, in one colour with a contrast of at least
  3 : 1 against the cell's fill; at the start, when today is the selected
  day, on the highlight, with the focus frame still dotted just inside the
  cell; after the user picks the 20th (xdotool), on the face, its digit still
  red, the 20th highlighted without one; after 進む no cell of June has it,
  and after 戻る it is back on the 5th, the 20th still selected;
- through AT-SPI, today's cell is described as "今日、こどもの日" (in June no
  cell says 今日), and the pointer resting on it shows that in a tooltip;
- a start at 23:59:50 on the 5th, left alone: after midnight the frame is on
  the 6th ("今日、振替休日"), while the 5th stays selected, the caption reads
  2026年5月 and the age page's base date is still the 5th.

usage: today.py PROGRAM   (on a display with openbox and the buses from
tests/e2e/run)
"""

import glob
import sys

import ax
import e2e
import holidays
from e2e import Report, poll
from screen_reader import Window

TODAY = "2026-05-05"
MAY = "2026年5月"


def faked_clock(libfaketime, at):
    """The program's environment for a clock that starts at `at` and runs on;
    only the wall clock is moved, timers keep theirs."""
    return {"LD_PRELOAD": libfaketime, "FAKETIME": f"@{at}", "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


def line_at(shot, rect, inset):
    """The pixels of the line `inset` pixels inside a cell, all four sides,
    three pixels at each corner left out."""
    x0, y0, w, h = rect
    left, top, right, bottom = x0 + inset, y0 + inset, x0 + w - 1 - inset, y0 + h - 1 - inset
    pixels = [shot.pixel(x, y) for x in range(left + 3, right - 2) for y in (top, bottom)]
    pixels += [shot.pixel(x, y) for y in range(top + 3, bottom - 2) for x in (left, right)]
    return pixels


def frame_of(shot, rect):
    """A frame inside a cell: (inset, colour, contrast with the cell's fill)
    of the first line two to eight pixels inside the cell that is, all round,
    one colour other than the fill; None when there is none."""
    fill = shot.most_common(rect)
    for inset in range(2, 9):
        pixels = line_at(shot, rect, inset)
        colour = max(set(pixels), key=pixels.count)
        if colour != fill and pixels.count(colour) >= 0.9 * len(pixels):
            return inset, colour, round(holidays.contrast(colour, fill), 2)
    return None


def dotted_frame(shot, rect):
    """Whether the line just inside a cell is dotted: a fifth to two thirds
    of it differs from the fill (Qt's dots cover a third)."""
    fill = shot.most_common(rect)
    pixels = line_at(shot, rect, 1)
    share = sum(p != fill for p in pixels) / len(pixels)
    return 0.2 <= share <= 0.67


def pen_inside(shot, rect, inset):
    """The pen of the digits inside a frame `inset` pixels in."""
    x, y, w, h = rect
    margin = inset + 3
    return holidays.ink(shot, (x + margin, y + margin, w - 2 * margin, h - 2 * margin))[1]


class Grid:
    """The calendar page as read through AT-SPI and seen on the screen."""

    def __init__(self, app):
        self.window = Window(app)

    def days(self):
        return {int(c.name): c for c in ax.children(self.window.grid)[7:] if c.name}

    def selected(self):
        return [int(c.name) for c in ax.children(self.window.grid)[7:] if c.name and ax.selected(c)]

    def descriptions(self):
        return {day: c.description for day, c in self.days().items() if c.description}

    def caption(self):
        return self.window.caption.name

    def framed(self):
        """{day: frame} of every day cell with a frame, from a screenshot."""
        shot = e2e.Screenshot()
        found = {}
        for day, cell in self.days().items():
            frame = frame_of(shot, ax.extents(cell))
            if frame:
                found[day] = frame
        return found, shot

    def click_day(self, day):
        e2e.click(*ax.centre(self.days()[day]))
        return poll(lambda: self.selected() == [day])

    def step(self, caption, month_caption):
        e2e.click(*ax.centre(self.window.button(caption)))
        return e2e.poll_equal(self.caption, month_caption)


def start(report, label, program_path, env):
    program = e2e.Program(program_path, e2e.fresh_directory(settings=b"7\r\n0\r\n"), env=env)
    app = ax.registered_application(report, program, f"{label}: the program shows itself on the accessibility bus")
    shown = app and poll(lambda: ax.shown_window(app) and ax.find(ax.shown_window(app), "table"),
                         e2e.WINDOW_TIMEOUT)
    if not report.check(f"{label}: the grid is readable", shown, f"its output: {program.output()!r}"):
        return program, None, None
    poll(lambda: e2e.main_window(program.pid))
    return program, app, Grid(app)


def framed_alone(grid, day):
    """Screenshots until the frame is on `day` alone (or the time is up):
    (frames by day, the last screenshot)."""
    seen = []

    def alone():
        seen[:] = [grid.framed()]
        return list(seen[0][0]) == [day]

    poll(alone)
    return seen[0]


def framed_ok(framed, day):
    """The frame is on `day` alone, 3 : 1 against its fill."""
    return list(framed) == [day] and framed[day][2] >= 3.0


def highlighted_and_focused(shot, rect, face):
    """A cell keeps the highlight's fill and the dotted focus frame."""
    return shot.most_common(rect) != face and dotted_frame(shot, rect)


def picks_and_steps(report, program_path, libfaketime, theme, env):
    label = f"{theme}, {TODAY}"
    program, app, grid = start(report, label, program_path, dict(env, **faked_clock(libfaketime, f"{TODAY} 12:00:00")))
    with program:
        if grid is None:
            return
        report.equal(f"{label}: today's cell says 今日 before its holiday", grid.descriptions().get(5),
                     "今日、こどもの日")
        grid.click_day(5)  # the grid takes the focus, the day stays
        framed, shot = framed_alone(grid, 5)
        cell = ax.extents(grid.days()[5])
        face = shot.most_common(ax.extents(grid.days()[7]))
        report.check(f"{label}: today, selected and focused, has a frame on the highlight (3 : 1), the highlight "
                     f"and the dotted focus frame kept; no other day has a frame",
                     framed_ok(framed, 5) and highlighted_and_focused(shot, cell, face),
                     f"frames (inset, colour, contrast) {framed}; fill {shot.most_common(cell)} (face {face}), "
                     f"line inside {set(line_at(shot, cell, 1))}")

        if not report.check(f"{label}: a click on 20 selects it", grid.click_day(20), f"selected {grid.selected()}"):
            return
        framed, shot = framed_alone(grid, 5)
        pen = 5 in framed and pen_inside(shot, cell, framed[5][0])
        twenty = ax.extents(grid.days()[20])
        report.check(f"{label}: after the pick, today's frame on the face (3 : 1) around its red digit, on no "
                     f"other day; the 20th keeps the highlight and the focus frame",
                     framed_ok(framed, 5) and pen and holidays.kind(pen) == "red"
                     and highlighted_and_focused(shot, twenty, face),
                     f"frames {framed}; today's pen {pen}; the 20th's fill {shot.most_common(twenty)}")

        x, y = ax.centre(grid.days()[5])
        e2e.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        report.equal(f"{label}: the pointer resting on today shows 今日、こどもの日",
                     e2e.poll_equal(lambda: holidays.tooltip_text(app), "今日、こどもの日"), "今日、こどもの日")
        e2e.run(["xdotool", "mousemove", "--sync", "1000", "900"])

        june = grid.step("進む", "2026年6月")
        june_frames, _ = grid.framed()
        june_says = [d for d in grid.descriptions().values() if "今日" in d]
        may = grid.step("戻る", MAY)
        framed, _ = framed_alone(grid, 5)
        report.check(f"{label}: 進む and 戻る: June has no frame and no 今日; back in May the frame is on today "
                     f"alone, which says 今日、こどもの日, and the 20th is still selected",
                     (june, may) == ("2026年6月", MAY) and not june_frames and not june_says
                     and framed_ok(framed, 5) and grid.descriptions().get(5) == "今日、こどもの日"
                     and grid.selected() == [20],
                     f"captions {june!r}, {may!r}; June's frames {june_frames} and 今日 {june_says}; "
                     f"May's frames {framed}, today's description {grid.descriptions().get(5)!r}, "
                     f"selected {grid.selected()}")


def midnight(report, program_path, libfaketime):
    """A start at 23:59:50, left alone past midnight."""
    label = f"{TODAY} 23:59:50, left alone"
    program, app, grid = start(report, label, program_path, faked_clock(libfaketime, f"{TODAY} 23:59:50"))
    with program:
        if grid is None:
            return
        framed, _ = grid.framed()
        report.check(f"{label}: before midnight the frame is on the 5th alone (3 : 1)", framed_ok(framed, 5),
                     f"frames {framed}")
        moved = poll(lambda: list(grid.framed()[0]) == [6], 30)
        framed, _ = grid.framed()
        said = {d: t for d, t in grid.descriptions().items() if d in (5, 6)}
        selected, caption = grid.selected(), grid.caption()
        window = grid.window
        base_group = ax.find(window.frame, "label", "起点").parent  # Panel4
        window.open_tab("年齢計算", window.birth_year)
        base = tuple(ax.text(field) for field in ax.find_all(base_group, "text"))
        report.check(f"{label}: after midnight the frame is on the 6th alone, which says 今日、振替休日 (the 5th "
                     f"こどもの日); the 5th stays selected, the caption {MAY} and the base date 2026 5 5",
                     moved and framed_ok(framed, 6) and said == {5: "こどもの日", 6: "今日、振替休日"}
                     and selected == [5] and caption == MAY and base == ("2026", "5", "5"),
                     f"frames {framed}, descriptions {said}, selected {selected}, caption {caption!r}, "
                     f"base date {base}")


def main():
    program_path = sys.argv[1]
    report = Report("today")
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not report.check("libfaketime is installed", libraries, "no /usr/lib/*/faketime/libfaketime.so.1"):
        report.finish()
    for theme, env in (("default theme", {}), ("Adwaita:dark", holidays.DARK_THEME)):
        picks_and_steps(report, program_path, libraries[0], theme, env)
    midnight(report, program_path, libraries[0])
    report.finish()


if __name__ == "__main__":
    main()
