#!/usr/bin/env python3
"""The keys the window answers, pressed on a real X server with a window
manager, each checked for its effect through AT-SPI.

Keys go through xdotool (XTEST), so the program gets them as the X server
delivers them to a user's keyboard: Ctrl+Shift+Tab, for one, comes as
ISO_Left_Tab with Ctrl and Shift held. No AT-SPI event listener may be
registered while they are pressed: with one (a screen reader's, say) Qt's
accessibility bridge takes every key, offers it to the listeners and posts it
back, and a posted key reaches Qt's shortcut map as a synthetic one does, by
its key code alone. The check reads the window by plain queries, which
register none, and makes sure the registry lists none.

Every key of the table (src/platform/system/keys.tsv) is pressed and its effect
checked; a row without a check, or a key its check does not know, fails.
Then what the documents say of typing (typing_rules.py).

usage: keys.py PROGRAM   (on a display with openbox and the buses from
tests/e2e/run)
"""

import datetime
import glob
import os
import sys
import time

import ax
import e2e
from e2e import Report, poll, poll_equal
from faults import AgeWindow
from screen_reader import Window

A11Y = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
PAGES = ("カレンダー", "年齢計算", "設定")


def accessibility_bus():
    out = e2e.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
                   "org.a11y.Bus.GetAddress"])
    return out.strip()


def registered_event_listeners():
    """The event listeners the AT-SPI registry lists (empty when none)."""
    out = e2e.run(["dbus-send", f"--bus={accessibility_bus()}", "--print-reply", "--dest=org.a11y.atspi.Registry",
                   "/org/a11y/atspi/registry", "org.a11y.atspi.Registry.GetRegisteredEvents"])
    return [line.strip() for line in out.splitlines() if line.strip().startswith("string ")]


def no_event_listeners(report, label):
    """Waits until the registry lists no event listener (a screen reader
    that has just stopped may still be listed) and reports it."""
    left = poll_equal(registered_event_listeners, [])
    return report.check(f"{label}: no AT-SPI event listener is registered, so keys arrive as the X server sends them",
                        left == [], f"listed: {left!r}")


class KeyWindow(Window):
    """The window as the checks read it, with the selected tab."""

    def selected_tab(self):
        chosen = [name for name, node in self.tabs.items() if ax.selected(node)]
        return chosen[0] if len(chosen) == 1 else chosen


def start(report, program_path, label, settings=e2e.DEFAULT_SETTINGS, env=None):
    """Starts the program in a fresh directory and waits for its window;
    returns (program, window or None, directory)."""
    directory = e2e.fresh_directory(settings=settings)
    program = e2e.Program(program_path, directory, env=dict(A11Y, **(env or {})))
    app = ax.registered_application(report, program, f"{label}: the program shows itself on the accessibility bus")
    if not app:
        return program, None, directory
    shown = poll(lambda: ax.shown_window(app), e2e.WINDOW_TIMEOUT)
    if not report.check(f"{label}: the main window shows", shown, f"windows: {ax.describe_top_levels(app)}"):
        return program, None, directory
    window = poll(lambda: KeyWindow(app))
    # The keys go to the window that has the keyboard focus.
    active = poll(lambda: e2e.run(["xdotool", "getactivewindow"], check=False).strip() ==
                  str(e2e.main_window(program.pid)))
    report.check(f"{label}: the window has the keyboard focus", active, "another window is active")
    return program, window, directory


def page_keys(report, program_path, label="page keys"):
    """Ctrl+Tab and Ctrl+Shift+Tab from each page: the next and the previous
    tab is selected (read through AT-SPI)."""
    if not no_event_listeners(report, label):
        return
    program, window, _ = start(report, program_path, label)
    with program:
        if window is None:
            return
        for key in ("Ctrl+Tab", "Ctrl+Shift+Tab"):
            check_page_key(report, window, key, label)


def check_page_key(report, window, key, label="pages"):
    step = {"Ctrl+Tab": 1, "Ctrl+Shift+Tab": -1}[key]
    for page in range(3):
        expected = PAGES[(page + step) % 3]
        open_page(window, page)
        press(key)
        report.equal(f"{label}: {key} on {PAGES[page]} selects {expected}",
                     poll_equal(window.selected_tab, expected), expected)


def open_page(window, page):
    if window.selected_tab() != PAGES[page]:
        e2e.click(*ax.centre(window.tabs[PAGES[page]]))
        poll(lambda: window.selected_tab() == PAGES[page])


# The table: the one list of the window's keys.
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "platform", "system", "keys.tsv")

XDOTOOL_NAMES = {"Page Up": "Prior", "Page Down": "Next", "Enter": "KP_Enter", "Space": "space", "+": "plus",
                 "-": "minus"}


def table_rows():
    """(id, where, keys) of each row of the table."""
    rows = []
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            columns = line.split("\t")
            keys = []
            for key in columns[3].split(", "):
                keys += [str(d) for d in range(10)] if key == "0–9" else [key]
            rows.append((columns[0], columns[1], keys))
    return rows


def press(key):
    """Presses one key as the user does, through the X server: a key of the
    table ("Ctrl+Page Up"), a character ("5", "+"), or either with modifiers
    ("Ctrl++")."""
    if key.endswith("+"):  # the + key itself, alone or after its modifiers
        modifiers, name = key[:-1].split("+")[:-1], "+"
    else:
        *modifiers, name = key.split("+")
    name = XDOTOOL_NAMES.get(name, name)
    if modifiers and len(name) == 1:
        name = name.lower()  # Ctrl+Q: the q key with Ctrl held
    e2e.keys("+".join([m.lower() for m in modifiers] + [name]))


# The grid in June 2024 (the clock set there by libfaketime), Sunday first:
#   row 1: . . . . . . 1     row 4: 16 … 22
#   row 2: 2 … 8             row 5: 23 … 29
#   row 3: 9 … 15            row 6: 30 . . . . . .
# and in September 2024, which begins on a Sunday. Each case: the month, the
# day picked first, the key, the day selected after it (the same day: the
# key aims at an empty cell and does nothing).
JUNE, SEPTEMBER = "2024年6月", "2024年9月"
GRID_CASES = {
    "Up": [(JUNE, 12, 5)], "Down": [(JUNE, 12, 19)], "Left": [(JUNE, 12, 11)], "Right": [(JUNE, 12, 13)],
    "Home": [(JUNE, 12, 9), (JUNE, 1, 1)], "End": [(JUNE, 12, 15), (JUNE, 30, 30)],
    "Page Up": [(JUNE, 29, 1), (JUNE, 26, 26)], "Page Down": [(JUNE, 2, 30), (JUNE, 1, 1)],
    "Ctrl+Home": [(SEPTEMBER, 18, 1), (JUNE, 12, 12)],
    "Ctrl+Page Up": [(JUNE, 15, 1), (JUNE, 12, 12)],
    "Ctrl+Page Down": [(JUNE, 9, 30), (JUNE, 12, 12)],
    "Ctrl+End": [(JUNE, 12, 12), (SEPTEMBER, 18, 18), (SEPTEMBER, 30, 30)],
}


class Checks:
    """One method per row id of the table, called once per key of the row;
    each presses the key and reports its effect."""

    def __init__(self, report, program_path, window):
        self.report = report
        self.program_path = program_path
        self.window = window
        self.last_click = 0.0

    def unknown(self, row_id, key):
        self.report.check(f"{row_id}: {key} has a check", False, "the check of its row does not know this key")

    def pages(self, key):
        if key not in ("Ctrl+Tab", "Ctrl+Shift+Tab"):
            return self.unknown("pages", key)
        check_page_key(self.report, self.window, key)

    def controls(self, key):
        w = self.window
        open_page(w, 0)
        back, grid = w.button("戻る"), w.grid
        self.pick_day(JUNE, 12)
        if key == "Tab":
            press(key)
            self.report.check("controls: Tab on the grid moves the focus to 戻る", poll(lambda: ax.focused(back)),
                              "戻る has no focus")
        elif key == "Shift+Tab":
            press("Tab")
            poll(lambda: ax.focused(back))
            press(key)
            self.report.check("controls: Shift+Tab on 戻る moves the focus back to the grid",
                              poll(lambda: self.grid_has_focus() and not ax.focused(back)),
                              "the grid has no focus")
        else:
            self.unknown("controls", key)

    def close(self, key):
        if key not in ("Ctrl+Q", "Ctrl+W"):
            return self.unknown("close", key)
        program, window, directory = start(self.report, self.program_path, f"close: {key}")
        with program:
            if window is None:
                return
            open_page(window, 1)  # from another page than the first
            press(key)
            ended = poll(lambda: not program.alive())
            self.report.check(f"close: {key} ends the program", ended, "still running")
            if ended:
                self.report.equal(f"close: {key} ends with status 0", program.process.returncode, 0)
            self.report.equal(f"close: {key} saves nothing", e2e.read_file(os.path.join(directory, "Calendar.ini")),
                              e2e.DEFAULT_SETTINGS)

    def button(self, key):
        if key != "Space":
            return self.unknown("button", key)
        w = self.window
        open_page(w, 0)
        self.pick_day(JUNE, 12)
        forward = w.button("進む")
        press("Tab")
        press("Tab")
        poll(lambda: ax.focused(forward))
        press(key)
        self.report.equal("button: Space on 進む steps the month", poll_equal(lambda: w.caption.name, "2024年7月"),
                          "2024年7月")
        ax.press(w.button("戻る"))
        poll(lambda: w.caption.name == JUNE)

    def grid(self, key):
        cases = GRID_CASES.get(key)
        if cases is None:
            return self.unknown("grid", key)
        for month, day, expected in cases:
            open_page(self.window, 0)
            self.pick_day(month, day)
            press(key)
            if expected == day:
                # Nothing to wait for: Return after it, whose date text then
                # shows the day, comes only once the key has been handled.
                press("Return")
                text = e2e.full_date_text(datetime.date(2024, int(month[5:-1]), day))
                poll(lambda: ax.text(self.window.edit) == text)
            what = f"selects {expected}" if expected != day else "does nothing (it aims at an empty cell)"
            self.report.equal(f"grid: {key} from {month}{day}日 {what}",
                              poll_equal(lambda: (self.window.caption.name, self.selected_days()),
                                         (month, [str(expected)])),
                              (month, [str(expected)]))

    grid_arrows = grid_row = grid_page = grid_first = grid_last = grid

    def grid_return(self, key):
        if key not in ("Return", "Enter"):
            return self.unknown("grid-return", key)
        day = 3 if key == "Return" else 4
        open_page(self.window, 0)
        self.pick_day(JUNE, day)
        press(key)
        text = e2e.full_date_text(datetime.date(2024, 6, day))
        self.report.equal(f"grid: {key} puts the date text into the field",
                          poll_equal(lambda: ax.text(self.window.edit), text), text)

    def edit(self, key):
        w = self.window
        open_page(w, 0)
        self.pick_day(JUNE, 5)
        press("Return")
        text = e2e.full_date_text(datetime.date(2024, 6, 5))
        poll(lambda: ax.text(w.edit) == text)
        e2e.click(*ax.centre(w.edit))
        poll(lambda: ax.focused(w.edit))
        if key == "Ctrl+A":
            press(key)
            self.report.equal("date field: Ctrl+A selects the whole text",
                              poll_equal(lambda: selection(w.edit), (0, len(text))), (0, len(text)))
        elif key == "Ctrl+C":
            press("Ctrl+A")
            poll(lambda: selection(w.edit) == (0, len(text)))
            press(key)
            self.report.equal("date field: Ctrl+C copies the selection",
                              poll_equal(e2e.clipboard_text, text), text)
        else:
            self.unknown("edit", key)

    def digits(self, key):
        if key not in [str(d) for d in range(10)]:
            return self.unknown("digits", key)
        # The birth year in 西暦, which keeps whatever digits are typed (its
        # limits act only on a written value).
        w = self.focus_birth_year()
        press("Ctrl+A")
        press("1")
        poll(lambda: ax.text(w.birth_year) == "1")
        press(key)
        expected = "1" + key
        self.report.equal(f"number field: {key} typed after 1 in 誕生日 年 gives {expected}, 西暦 {expected} 年",
                          poll_equal(lambda: (ax.text(w.birth_year), w.western_year.name),
                                     (expected, f"西暦 {expected} 年")), (expected, f"西暦 {expected} 年"))

    def step(self, key):
        if key not in ("Up", "Down"):
            return self.unknown("step", key)
        w = self.focus_birth_year()
        before = int(ax.text(w.birth_year))
        press(key)
        expected = str(before + (1 if key == "Up" else -1))
        self.report.equal(f"number field: {key} on 誕生日 年 {before} gives {expected}",
                          poll_equal(lambda: ax.text(w.birth_year), expected), expected)

    def era(self, key):
        moves = {"Up": "令和", "Left": "令和", "Down": "昭和", "Right": "昭和"}
        if key not in moves:
            return self.unknown("era", key)
        w = self.window
        open_page(w, 1)
        self.pick_era("平成")
        press(key)
        expected = moves[key]
        default_year = {"令和": "1", "昭和": "50"}[expected]
        self.report.equal(f"era: {key} on 平成 chooses {expected}, with its default year",
                          poll_equal(lambda: (w.chosen_era(), ax.focused(w.era(expected)), ax.text(w.birth_year)),
                                     ([expected], True, default_year)), ([expected], True, default_year))

    # Helpers

    def pick_day(self, month, day):
        """Steps the grid to `month` (進む or 戻る through AT-SPI) and clicks
        the day, which also gives the grid the focus."""
        w = self.window
        order = [JUNE, "2024年7月", "2024年8月", SEPTEMBER]
        while w.caption.name != month:
            at = order.index(w.caption.name) if w.caption.name in order else 0
            ax.press(w.button("進む" if order.index(month) > at else "戻る"))
            poll(lambda: w.caption.name != order[at])
        # Two clicks on one cell within the double-click time (400 ms) would
        # make a double-click, whose second click picks no day.
        time.sleep(max(0.0, self.last_click + 0.6 - time.monotonic()))
        e2e.click(*ax.centre(w.cell(str(day))))
        self.last_click = time.monotonic()
        poll(lambda: self.selected_days() == [str(day)] and self.grid_has_focus())

    def selected_days(self):
        return [cell.name for cell in ax.children(self.window.grid) if ax.selected(cell)]

    def grid_has_focus(self):
        return ax.focused(self.window.grid) or any(ax.focused(c) for c in ax.children(self.window.grid))

    def focus_birth_year(self):
        """The age page with 西暦 chosen and the focus in 誕生日 年, clicked
        with the pointer; returns the window."""
        w = self.window
        open_page(w, 1)
        self.pick_era("西暦")
        e2e.click(*ax.centre(w.birth_year))
        poll(lambda: ax.focused(w.birth_year))
        return w

    def pick_era(self, label):
        self.window.pick_era(label)
        poll(lambda: ax.focused(self.window.era(label)))


def selection(node):
    """(start, end) of a text field's first selection, or None."""
    text = node.queryText()
    if text.getNSelections() < 1:
        return None
    start, end = text.getSelection(0)
    return (start, end)


def every_key(report, program_path):
    if not no_event_listeners(report, "every key"):
        return
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not report.check("libfaketime is installed", libraries, "no /usr/lib/*/faketime/libfaketime.so.1"):
        return
    env = {"LD_PRELOAD": libraries[0], "FAKETIME": "@2024-06-12 12:00:00", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
    program, window, _ = start(report, program_path, "every key", env=env)
    with program:
        if window is None:
            return
        checks = Checks(report, program_path, KeysAgeWindow(window.app))
        for row_id, where, keys in table_rows():
            method = getattr(checks, row_id.replace("-", "_"), None)
            for key in keys:
                if method is None:
                    report.check(f"{row_id} ({where}): {key} has a check", False, "no check for this row")
                else:
                    method(key)


class KeysAgeWindow(AgeWindow):
    def selected_tab(self):
        chosen = [name for name, node in self.tabs.items() if ax.selected(node)]
        return chosen[0] if len(chosen) == 1 else chosen


def main():
    import typing_rules  # it builds on this module's helpers
    program_path = sys.argv[1]
    report = Report("keys")
    every_key(report, program_path)
    typing_rules.typing(report, program_path)
    typing_rules.other_locale_weekday(report, program_path)
    report.finish()


if __name__ == "__main__":
    main()
