#!/usr/bin/env python3
"""The month grid as a Japanese calendar, as users see and hear it, under the
default (light) palette and under Qt's GTK theme with Adwaita:dark:

- May 2026 (3 憲法記念日 on a Sunday, 4 みどりの日, 5 こどもの日, 6 振替休日)
  and September 2026 (21 敬老の日, 22 国民の休日, 23 秋分の日), the clock set
  by libfaketime: on a screenshot, every day number of a Sunday or a holiday
  is red, of a Saturday blue, of any other day in the grid's text colour, and
  the header's 日 red and 土 blue; the red and the blue have a contrast of at
  least 4.5 : 1 with the cell's background; the current cell keeps the
  highlight's colours;
- through AT-SPI: each day cell's name is its number and its description the
  holiday's name, "今日" on today's (the 15th, no holiday), empty on every
  other day;
- the pointer resting on a holiday's cell (xdotool) shows a tooltip with its
  name, and on a plain day none. Qt shows tooltips in the active window only,
  so the group runs under a window manager (openbox) that activates it.

usage: holidays.py PROGRAM   (on a display with openbox and the buses from
tests/e2e/run)
"""

import calendar
import datetime
import glob
import sys

import ax
import e2e
from e2e import Report, poll

DARK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}
MONTHS = {
    datetime.date(2026, 5, 15): {3: "憲法記念日", 4: "みどりの日", 5: "こどもの日", 6: "振替休日"},
    datetime.date(2026, 9, 15): {21: "敬老の日", 22: "国民の休日", 23: "秋分の日"},
}


def linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def contrast(a, b):
    la, lb = (0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]) for c in (a, b))
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def ink(shot, rect):
    """(background, pen) of a cell on the screen: its most common colour, and
    the most common of the pixels far from it (the inside of the glyphs'
    stems, drawn in the full pen colour)."""
    x0, y0, w, h = rect
    background = shot.most_common((x0 + 1, y0 + 1, w - 2, h - 2))
    counts = {}
    for y in range(y0 + 1, y0 + h - 1):
        for x in range(x0 + 1, x0 + w - 1):
            colour = shot.pixel(x, y)
            if sum(abs(c - b) for c, b in zip(colour, background)) >= 120:
                counts[colour] = counts.get(colour, 0) + 1
    return background, (max(counts, key=counts.get) if counts else None)


def kind(pen):
    """red, blue or plain (a grey): what a reader sees the colour as."""
    r, g, b = pen
    if r - max(g, b) >= 80:
        return "red"
    if b - max(r, g) >= 60:
        return "blue"
    if max(pen) - min(pen) <= 40:
        return "plain"
    return f"unclear {pen}"


def expected_kind(date, holidays):
    weekday = (date.weekday() + 1) % 7  # Sunday = 0
    if weekday == 0 or date.day in holidays:
        return "red"
    return "blue" if weekday == 6 else "plain"


def cells(frame):
    """The grid's cells by (row, column)."""
    table = ax.find(frame, "table")
    found = {}
    for index, cell in enumerate(ax.children(table)):
        found[(index // 7, index % 7)] = cell
    return found


def tooltip_text(app):
    """The text of the program's tooltip while one shows, else None."""
    for node in ax.top_levels(app):
        if ax.role(node) == "tool tip" and ax.showing(node):
            return node.name
    return None


def one_month(report, program_path, libfaketime, today, holidays, theme, env):
    label = f"{theme}, {today:%B %Y}"
    faked = {"LD_PRELOAD": libfaketime, "FAKETIME": f"@{today} 12:00:00", "FAKETIME_DONT_FAKE_MONOTONIC": "1",
             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    with e2e.Program(program_path, e2e.fresh_directory(settings=b"7\r\n0\r\n"), env=dict(env, **faked)) as program:
        app = ax.registered_application(report, program, f"{label}: the program shows itself on the accessibility bus")
        frame = app and poll(lambda: ax.shown_window(app) and ax.find(ax.shown_window(app), "table"), e2e.WINDOW_TIMEOUT)
        if not report.check(f"{label}: the grid is readable", frame, f"its output: {program.output()!r}"):
            return
        frame = ax.shown_window(app)
        grid = cells(frame)
        days = calendar.monthrange(today.year, today.month)[1]
        by_day = {int(c.name): c for (row, _), c in grid.items() if row > 0 and c.name}
        report.equal(f"{label}: the day cells are named 1 to {days}", sorted(by_day), list(range(1, days + 1)))
        descriptions = {day: c.description for day, c in by_day.items()}
        report.equal(f"{label}: each day cell's description is its holiday's name, 今日 on today's, "
                     f"empty on other days", {d: t for d, t in descriptions.items() if t},
                     {**holidays, today.day: "今日"})

        poll(lambda: e2e.main_window(program.pid))
        shot = e2e.Screenshot()
        wrong, ratios = [], []
        for (row, column), cell in grid.items():
            if row == 0:
                want = {0: "red", 6: "blue"}.get(column, "plain")
                what = cell.name
            elif cell.name:
                date = today.replace(day=int(cell.name))
                want = expected_kind(date, holidays) if date != today else "highlight"
                what = cell.name
            else:
                continue
            background, pen = ink(shot, ax.extents(cell))
            if pen is None:
                wrong.append(f"{what}: no ink")
                continue
            if want == "highlight":
                continue  # below
            seen = kind(pen)
            if seen != want:
                wrong.append(f"{what}: {seen} {pen} on {background}, expected {want}")
            if want != "plain":
                ratios.append((round(contrast(pen, background), 2), what, pen, background))
        report.check(f"{label}: Sundays and holidays red, Saturdays blue, other days plain, 日 red and 土 blue "
                     f"(real pixels)", not wrong, "; ".join(wrong))
        lowest = min(ratios) if ratios else None
        report.check(f"{label}: the red and the blue keep at least 4.5 : 1 against the cell (lowest {lowest})",
                     lowest and lowest[0] >= 4.5, f"lowest {lowest}")
        current = by_day[today.day]
        background, pen = ink(shot, ax.extents(current))
        face, _ = ink(shot, ax.extents(by_day[today.day + 1 if today.day < days else today.day - 1]))
        report.check(f"{label}: the current cell ({today.day}) keeps the highlight's colours",
                     background != face and pen and kind(pen) != "red",
                     f"current cell {background}/{pen}, a plain cell's face {face}")

        # The pointer resting on a holiday, then on a plain day.
        first = min(holidays)
        x, y = ax.centre(by_day[first])
        e2e.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        shown = e2e.poll_equal(lambda: tooltip_text(app), holidays[first])
        report.equal(f"{label}: the pointer resting on day {first} shows its name in a tooltip", shown, holidays[first])
        plain = next(d for d in range(1, days + 1) if d not in holidays and d != today.day)
        x, y = ax.centre(by_day[plain])
        e2e.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        gone = poll(lambda: tooltip_text(app) is None)
        report.check(f"{label}: the pointer resting on day {plain} (no holiday) shows no tooltip", gone,
                     f"tooltip {tooltip_text(app)!r}")
        e2e.run(["xdotool", "mousemove", "--sync", "1000", "900"])


def main():
    program_path = sys.argv[1]
    report = Report("holidays")
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not report.check("libfaketime is installed", libraries, "no /usr/lib/*/faketime/libfaketime.so.1"):
        report.finish()
    for theme, env in (("default theme", {}), ("Adwaita:dark", DARK_THEME)):
        for today, holidays in MONTHS.items():
            one_month(report, program_path, libraries[0], today, holidays, theme, env)
    report.finish()


if __name__ == "__main__":
    main()
