#!/usr/bin/env python3
"""The window with the keyboard alone, as Orca, Debian's screen reader,
presents it.

One Orca runs for the whole group (`orca -d speech`: speech off, so no sound
device is needed; its debug file records every braille line it presents).
The program is then started once on each start page (0, 1, 2). From there,
each page in turn is reached with Ctrl+Tab, every control of it is visited
with Tab, and each key must make Orca present what a user needs to hear: the
number fields by group, unit and value, the buttons, the era items, the
grid's row with the selected day first, and the date field's text. Each start
also uses the actions of its own page from the keyboard (the calendar page:
a day, Return, コピー, 進む, 戻る; the age page: a year step and an era; the
settings page: 右下, 年齢計算 and 設定更新) and closes the window with
Ctrl+Q, Ctrl+W or 終 in turn. A last start on 15 May 2026 (libfaketime)
moves over its holidays and back to today: Orca says each day, and after a
holiday's day its name, after today's 今日.

While Orca runs, Qt's accessibility bridge takes every key, offers it to
Orca's listeners and posts it back; a posted key meets Qt's shortcut map by
its key code alone, as a synthetic one does, not as the X server sent it. So
what Orca hears after Ctrl+Shift+Tab says nothing of that key without a
screen reader. Once Orca has stopped, the page keys are therefore pressed
again with no listener registered (keys.page_keys).

usage: orca.py PROGRAM   (on a display with openbox and the buses from
tests/e2e/run)
"""

import calendar
import datetime
import glob
import os
import re
import sys
import threading
import time
import tty

import e2e
import keys
from e2e import Report, poll

ORCA_START_TIMEOUT = 60
WINDOW = "Calendar application"   # the start of every line Orca presents in the window
PANE = "layered pane "            # the page container, in front of a page's controls

LINE = re.compile(r" - BRAILLE LINE:  '(.*)'$")
SPEECH = re.compile(r" - SPEECH OUTPUT: '(.*)'\{.*\}$")
VISIBLE = re.compile(r" -      VISIBLE:  '(.*)', cursor=\d+$")


class Orca:
    """Orca on the group's display, and what it has presented so far.

    Its debug file is a terminal that this script reads: Orca writes a file
    that is no terminal in blocks of several kilobytes, which would hold a
    presentation back until later ones fill the block. Every line read is
    also kept in orca-debug.txt in the group's log folder."""

    def __init__(self, log_dir):
        self.master, self.terminal = os.openpty()
        tty.setraw(self.terminal)  # lines end in "\n" alone
        self.copy = open(os.path.join(log_dir, "orca-debug.txt"), "wb")
        self.lock = threading.Lock()
        self.data = b""
        self.reader = threading.Thread(target=self.drain, daemon=True)
        self.reader.start()
        self.process = e2e.Program("orca", log_dir, args=["-d", "speech", f"--debug-file={os.ttyname(self.terminal)}"],
                                   japanese_dates=False)
        self.read_to = 0  # offset in the debug output up to which lines were taken
        self.presented = []  # (braille line, visible part) pairs, in order
        self.spoken = []  # what it would say (speech is off, but it writes each utterance), in order

    def drain(self):
        """Reads the debug output as it comes, so that Orca never waits on a
        full terminal."""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.copy.write(chunk)
            with self.lock:
                self.data += chunk

    def take_new(self):
        """Reads the presentations written since the last call."""
        with self.lock:
            data = self.data[self.read_to:]
        end = data.rfind(b"\n") + 1  # only whole lines
        self.read_to += end
        for raw in data[:end].decode("utf-8", "replace").splitlines():
            if m := LINE.search(raw):
                self.presented.append([m[1], ""])
            elif (m := VISIBLE.search(raw)) and self.presented:
                self.presented[-1][1] = m[1]
            elif m := SPEECH.search(raw):
                self.spoken.append(m[1])

    def started(self):
        self.take_new()
        return any(line.startswith("Screen reader on") for line, _ in self.presented)

    def mark(self):
        """A place in the presentations; what comes after it is new."""
        self.take_new()
        return len(self.presented)

    def since(self, mark):
        self.take_new()
        return self.presented[mark:]

    def speech_mark(self):
        self.take_new()
        return len(self.spoken)

    def spoken_since(self, mark):
        self.take_new()
        return self.spoken[mark:]

    def stop(self):
        self.process.stop()
        os.close(self.terminal)
        self.reader.join(timeout=5)
        os.close(self.master)
        self.copy.close()


def body(line):
    """A presented line without the application and the page container in
    front: what belongs to the control itself."""
    if line.startswith(WINDOW + " "):
        line = line[len(WINDOW) + 1:]
    if line.startswith(PANE):
        line = line[len(PANE):]
    return line


class Walk:
    """Presses keys and checks what Orca presents after each."""

    def __init__(self, report, orca, label, grid_date):
        self.report = report
        self.orca = orca
        self.label = label
        self.grid_date = grid_date  # the date the grid holds
        self.start = orca.mark()  # before the program starts

    def expect(self, key, what, matches, name):
        """Presses `key` and waits until Orca presents a line for which
        matches(body, visible) holds; reports the check `name`. With no key,
        the line may have come since the program was started (self.start)."""
        mark = self.orca.mark() if key else self.start
        if key:
            e2e.keys(key)
        found = poll(lambda: any(matches(body(line), visible) for line, visible in self.orca.since(mark)),
                     e2e.STEP_TIMEOUT if key else e2e.WINDOW_TIMEOUT)
        seen = [body(line) for line, _ in self.orca.since(mark)]
        return self.report.check(f"{self.label}: {name} presents {what}", found, f"presented {seen!r}")

    def hears(self, key, text, name):
        return self.expect(key, repr(text), lambda b, _: b == text, name)

    def hears_pattern(self, key, pattern, name):
        return self.expect(key, f"/{pattern}/", lambda b, _: re.fullmatch(pattern, b) is not None, name)

    def hears_grid(self, key, name):
        """The grid reached or moved in: Orca presents the row of the
        grid's date, beginning its braille display at the selected day."""
        row = grid_row(self.grid_date)
        day = str(self.grid_date.day)
        return self.expect(key, f"the row {[d for d in row if d]} from {day}",
                           lambda b, visible: b.split() == [d for d in row if d] and visible.split()[:1] == [day],
                           name)

    def hears_first(self, key, page, name):
        """A page reached: Orca presents its first control. The birth year is
        whatever the era chosen last made it."""
        if page == 0:
            return self.hears_grid(key, name)
        if page == 1:
            return self.hears_pattern(key, re.escape("誕生日 年 ") + r"\d+ \$l", name)
        return self.hears(key, button("左上"), name)

    def quietly(self, key):
        """A key whose effect Orca does not present (a button's action)."""
        e2e.keys(key)
        time.sleep(0.3)


def field(group, unit, value):
    return f"{group} {unit} {value} $l"


def era_item(era):
    return f"年号 panel 年号 &=y {era} radio button"


def button(caption):
    return f"{caption} push button"


def grid_row(date):
    """The days of the grid row holding `date`, empty cells as "" (Sunday
    first)."""
    first_column = (date.replace(day=1).weekday() + 1) % 7  # Monday = 0 → Sunday = 0
    days = calendar.monthrange(date.year, date.month)[1]
    row = (first_column + date.day - 1) // 7
    start = row * 7 - first_column + 1
    return [str(d) if 1 <= d <= days else "" for d in range(start, start + 7)]


def month_step(date, by):
    """The date 進む (by = 1) or 戻る (by = -1) gives: the next or the previous
    month, the day kept valid for it (a February always has 28 days here)."""
    year, month = divmod(date.year * 12 + date.month - 1 + by, 12)
    month += 1
    days = 28 if month == 2 else calendar.monthrange(year, month)[1]
    return date.replace(year=year, month=month, day=min(date.day, days))


GRID = "the grid"
PAGE_STOPS = {
    0: [GRID, button("戻る"), button("進む"), None, button("コピー"), button("終")],
    2: [button(c) for c in ("左上", "中央", "右上", "左下", "右下", "カレンダー", "年齢計算", "設定更新")],
}


def age_stops(today, birth_year=None, era="西暦"):
    birth = birth_year if birth_year is not None else str(today.year)
    return [field("誕生日", "年", birth), field("誕生日", "月", today.month), field("誕生日", "日", today.day),
            era_item(era), field("起点", "年", today.year), field("起点", "月", today.month),
            field("起点", "日", today.day), button("終")]


def stops(page, today):
    return age_stops(today) if page == 1 else PAGE_STOPS[page]


def tab_through(walk, page, today):
    """Tab from the page's first control through every other and back to the
    first. Edit1 (None in the list) is heard by its text, whatever it is."""
    controls = stops(page, today)
    for i, expected in enumerate(controls[1:] + controls[:1], start=1):
        name = f"Tab to stop {i % len(controls) + 1} of page {page}"
        if expected is None:
            walk.hears_pattern("Tab", r".*\$l", name + " (the date field)")
        elif expected is GRID:
            walk.hears_grid("Tab", name + " (the grid)")
        else:
            walk.hears("Tab", expected, name)


def calendar_actions(report, walk, today):
    """A day picked with an arrow, its date text by Return, copied, and the
    month stepped forward and back, each heard or read back."""
    picked = today.replace(day=today.day - 7 if today.day > 7 else today.day + 7)
    key = "Up" if today.day > 7 else "Down"
    walk.grid_date = picked
    walk.hears_grid(key, f"{key} on the grid")
    text = e2e.full_date_text(picked)
    date_after_return("Return on the grid, then Tab to the date field,", walk, picked)
    walk.hears("Tab", button("コピー"), "Tab")
    walk.quietly("space")
    report.equal("calendar page: Space on コピー puts the date text on the clipboard",
                 e2e.poll_equal(e2e.clipboard_text, text), text)
    walk.hears("shift+Tab", field_text(text), "Shift+Tab")
    walk.hears("shift+Tab", button("進む"), "Shift+Tab")
    walk.quietly("space")
    forward = month_step(picked, 1)
    walk.grid_date = forward
    walk.hears("shift+Tab", button("戻る"), "Shift+Tab")
    walk.hears_grid("shift+Tab", "Space on 進む, then Shift+Tab to the grid,")
    date_after_return("Space on 進む, then Return on the grid,", walk, forward)
    walk.hears("shift+Tab", button("進む"), "Shift+Tab")
    walk.hears("shift+Tab", button("戻る"), "Shift+Tab")
    walk.quietly("space")
    walk.grid_date = month_step(forward, -1)
    walk.hears_grid("shift+Tab", "Space on 戻る, then Shift+Tab to the grid,")
    date_after_return("Space on 戻る, then Return on the grid,", walk, walk.grid_date)
    walk.hears("Tab", button("コピー"), "Tab")
    walk.hears("Tab", button("終"), "Tab")
    walk.hears_grid("Tab", "Tab from 終 (round to the grid)")


def date_after_return(name, walk, date):
    """Return on the grid, then Tab to the date field, which must read the
    date text of `date`."""
    walk.quietly("Return")
    walk.hears("Tab", button("戻る"), "Tab")
    walk.hears("Tab", button("進む"), "Tab")
    walk.hears("Tab", field_text(e2e.full_date_text(date)), name)


def field_text(text):
    return f"{text} $l"


def age_actions(walk, today):
    """A year step with the arrow key, an era picked with the arrow keys, and
    Tab round the page with the era's own year."""
    walk.hears("Up", field("誕生日", "年", today.year + 1), "Up on 誕生日 年")
    walk.hears("Tab", field("誕生日", "月", today.month), "Tab")
    walk.hears("Tab", field("誕生日", "日", today.day), "Tab")
    walk.hears("Tab", era_item("西暦"), "Tab to the era group")
    walk.hears("Down", era_item("令和"), "Down in the era group")
    for expected in age_stops(today)[4:]:
        walk.hears("Tab", expected, "Tab")
    walk.hears_pattern("Tab", re.escape("誕生日 年 ") + r"\d+ \$l", "Tab round to 誕生日 年 after 令和")


def settings_actions(report, walk, directory, today):
    """右下 and 年齢計算 chosen, 設定更新 saves them and opens the age page,
    whose first control Orca presents."""
    for caption in ("中央", "右上", "左下", "右下"):
        walk.hears("Tab", button(caption), "Tab")
    walk.quietly("space")
    walk.hears("Tab", button("カレンダー"), "Tab")
    walk.hears("Tab", button("年齢計算"), "Tab")
    walk.quietly("space")
    walk.hears("Tab", button("設定更新"), "Tab")
    walk.hears("space", field("誕生日", "年", today.year), "Space on 設定更新 (the age page opens)")
    saved = b"3\r\n1\r\n"
    settings = e2e.poll_equal(lambda: e2e.read_file(os.path.join(directory, "Calendar.ini")), saved)
    report.equal("settings page: 右下, 年齢計算, 設定更新 from the keyboard save 3 and 1", settings, saved)


def one_start(report, orca, program_path, start_page, today):
    label = f"start page {start_page}"
    walk = Walk(report, orca, label, today)
    settings = f"5\r\n{start_page}\r\n".encode()
    directory = e2e.fresh_directory(settings=settings)
    with e2e.Program(program_path, directory) as program:
        if not walk.hears(None, e2e.TITLE, "the window opening") or \
                not walk.hears_first(None, start_page, "the window opening"):
            report.note(f"its output: {program.output()!r}")
            return
        pages = [(start_page + i) % 3 for i in range(3)]
        for i, page in enumerate(pages):
            if i > 0:
                walk.hears_first("ctrl+Tab", page, f"Ctrl+Tab to page {page}")
            if page == start_page == 0:
                calendar_actions(report, walk, today)
            elif page == start_page == 1:
                age_actions(walk, today)
            else:
                tab_through(walk, page, today)
        walk.hears_first("ctrl+Tab", start_page, f"Ctrl+Tab round to page {start_page}")
        before = (start_page + 2) % 3
        walk.hears_first("ctrl+shift+Tab", before, f"Ctrl+Shift+Tab to page {before}")
        walk.hears_first("ctrl+Tab", start_page, f"Ctrl+Tab back to page {start_page}")

        if start_page == 2:
            settings_actions(report, walk, directory, today)
            settings = b"3\r\n1\r\n"
            walk.hears("shift+Tab", button("終"), "Shift+Tab from 誕生日 年")
            close, closed_by = "space", "Space on 終"
        else:
            close, closed_by = ("ctrl+q", "Ctrl+Q") if start_page == 0 else ("ctrl+w", "Ctrl+W")
        e2e.keys(close)
        ended = poll(lambda: not program.alive(), e2e.STEP_TIMEOUT)
        report.check(f"{label}: {closed_by} closes the window and ends the program", ended,
                     f"still running; its output: {program.output()!r}")
        if ended:
            report.equal(f"{label}: {closed_by} ends with status 0", program.process.returncode, 0)
        report.equal(f"{label}: nothing is saved on closing",
                     e2e.read_file(os.path.join(directory, "Calendar.ini")), settings)


def holidays(report, orca, program_path):
    """15 May 2026 (libfaketime): moving the current cell onto a holiday makes
    Orca say the day and then the holiday's name, the cell's description
    (Orca speaks a table cell's description after its text, and after the
    whole row when the move reaches another row; its braille line stays the
    grid's row); back on today it says 今日 after the day; a plain day gets no
    name. Speech is off, but Orca writes each utterance to its debug file as
    SPEECH OUTPUT."""
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not report.check("holidays: libfaketime is installed", libraries, "no /usr/lib/*/faketime/libfaketime.so.1"):
        return
    today = datetime.date(2026, 5, 15)
    walk = Walk(report, orca, "holidays, May 2026", today)
    env = {"LD_PRELOAD": libraries[0], "FAKETIME": f"@{today} 12:00:00", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
    opening = orca.speech_mark()
    with e2e.Program(program_path, e2e.fresh_directory(settings=b"5\r\n0\r\n"), env=env) as program:
        if not walk.hears_grid(None, "the window opening"):
            report.note(f"its output: {program.output()!r}")
            return
        # Orca writes the opening row's speech a moment after its braille
        # line: each move's speech is read only once the opening's is all
        # there, which ends with today's description after its row.
        report.check("holidays, May 2026: the window opening says today's row, then 今日",
                     poll(lambda: "今日." in orca.spoken_since(opening)),
                     f"said {orca.spoken_since(opening)!r}")
        names = {3: "憲法記念日", 4: "みどりの日", 5: "こどもの日", 6: "振替休日", 15: "今日"}
        for key, day in (("Up", 8), ("Left", 7), ("Left", 6), ("Left", 5), ("Left", 4), ("Left", 3),
                         ("Down", 10), ("Up", 3), ("Right", 4), ("Down", 11), ("End", 16), ("Left", 15)):
            mark = orca.speech_mark()
            walk.grid_date = today.replace(day=day)
            walk.hears_grid(key, f"{key} to {day}")
            name = names.get(day)
            # A move within the row says the day, then its holiday; one to
            # another row says the row's days, then the current day's holiday
            # (and no other day's).
            def said():
                spoken = orca.spoken_since(mark)
                if f"{day}." not in spoken:
                    return None
                after = spoken[spoken.index(f"{day}.") + 1:]
                holidays_said = [t for t in spoken if t.rstrip(".") in names.values()]
                return (f"{name}." in after and holidays_said == [f"{name}."]) if name else not holidays_said
            want = f"{day}, then {name}" if name else f"{day} and no holiday"
            report.check(f"holidays, May 2026: {key} to {day} says {want}", poll(said),
                         f"said {orca.spoken_since(mark)!r}")
        e2e.keys("ctrl+q")
        report.check("holidays, May 2026: Ctrl+Q ends the program", poll(lambda: not program.alive(), e2e.STEP_TIMEOUT),
                     f"still running; its output: {program.output()!r}")


def main():
    program_path = sys.argv[1]
    report = Report("orca")
    today = e2e.today()
    orca = Orca(os.environ.get("E2E_LOGS", e2e.fresh_directory("orca")))
    try:
        if not report.check("Orca starts (Screen reader on)", poll(orca.started, ORCA_START_TIMEOUT),
                            f"its output: {orca.process.output()!r}"):
            report.finish()
        for start_page in (0, 1, 2):
            one_start(report, orca, program_path, start_page, today)
        holidays(report, orca, program_path)
        report.check("Orca is still running", orca.process.alive(), f"its output: {orca.process.output()!r}")
    finally:
        orca.stop()
    keys.page_keys(report, program_path, "after Orca, page keys")
    report.finish()


if __name__ == "__main__":
    main()
