#!/usr/bin/env python3
"""Where the window once showed a plainly wrong result or lost the settings,
as a screen reader user meets it:

- an era pick over a birth year that already shows the era's default year
  still gives that era's Western year, age and zodiac sign;
- 設定更新 with an era chosen returns the birth date to today, written in that
  era, or in 西暦 where the era's years cannot reach this year;
- a start page code that names no tab (4, the working lines' page) is
  reported, and the window opens complete on the calendar page;
- under an English locale, whose short date is month first, and under C, whose
  short date has no "/", the base date is today, with no error box;
- under a Korean or Thai locale (LC_TIME), whose weekday names Shift-JIS
  cannot hold, the grid's header reads Sun to Sat and a double-clicked day's
  text, copied to the clipboard, ends in (Sat), not in ? marks;
- 戻る from January of year 1 (the clock set there by libfaketime) is refused
  with the date error, the month caption unchanged;
- someone born the day after the base date has no school stage;
- 設定更新 after a start that could not read a 72,006-byte Calendar.ini
  reports the empty code line and leaves the file as it was; the settings
  buttons then write valid lines, which 設定更新 saves.

usage: faults.py PROGRAM   (on a display and buses from tests/e2e/run)
"""

import glob
import os
import sys

import pyatspi

import ax
import e2e
from e2e import DEFAULT_SETTINGS, Report, poll, poll_equal
from failures import close_box, error_boxes, expect_error_box
from screen_reader import Window, born_today

A11Y = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


class AgeWindow(Window):
    """The screen reader's window with the age page's other fields and the
    era items."""

    def __init__(self, app):
        super().__init__(app)
        base_group = ax.find(self.frame, "label", "起点").parent  # Panel4
        self.base_year, self.base_month, self.base_day = ax.find_all(base_group, "text")
        birth_group = ax.find(self.frame, "label", "誕生日").parent  # Panel3
        _, self.birth_month, self.birth_day = ax.find_all(birth_group, "text")

    def era(self, label):
        return ax.find(self.frame, "radio button", label)

    def chosen_era(self):
        return [n.name for n in ax.find_all(self.frame, "radio button")
                if n.getState().contains(pyatspi.STATE_CHECKED)]

    def base_date(self):
        return (ax.text(self.base_year), ax.text(self.base_month), ax.text(self.base_day))

    def pick_era(self, label):
        e2e.click(*ax.centre(self.era(label)))
        return poll(lambda: self.chosen_era() == [label])


def start(report, program_path, settings=DEFAULT_SETTINGS, env=None, japanese_dates=True, box=None):
    """Starts the program in a fresh directory; with `box`, closes the error
    box that must come first. Returns (program, window or None, directory)."""
    directory = e2e.fresh_directory(settings=settings)
    program = e2e.Program(program_path, directory, env=dict(A11Y, **(env or {})),
                          japanese_dates=japanese_dates)
    app = ax.registered_application(report, program)
    if not app:
        return program, None, directory
    if box:
        expect_error_box(report, app, program, box[0], box[1], "in a box titled with the application title")
    shown = poll(lambda: ax.shown_window(app), e2e.WINDOW_TIMEOUT)
    if not report.check("the main window shows", shown, f"windows: {ax.describe_top_levels(app)}"):
        return program, None, directory
    return program, poll(lambda: AgeWindow(app)), directory


def expect_box(report, app, message, check):
    """Checks that the one box up over the window shows `message`, then
    closes it and waits until it is gone."""
    expected = [[message]]
    report.equal(check, poll_equal(lambda: error_boxes(app), expected), expected)
    close_box(app)
    poll(lambda: not error_boxes(app))


def type_into(field, digits):
    e2e.click(*ax.centre(field))
    poll(lambda: ax.focused(field))
    e2e.keys("ctrl+a")
    e2e.type_text(digits)
    return poll_equal(lambda: ax.text(field), digits)


def era_pick_and_update(report, program_path, date):
    program, window, directory = start(report, program_path)
    with program:
        if window is None:
            return
        window.open_tab("年齢計算", window.birth_year)
        window.pick_era("平成")
        type_into(window.birth_year, "50")
        poll_equal(lambda: window.western_year.name, "西暦 2038 年")
        window.pick_era("昭和")  # its default year is 50, already shown
        showa_50 = ("西暦 1975 年", f"年齢 {date.year - 1975}才0ヶ月", "卯", "")
        report.equal("昭和 picked over a shown 50 gives 昭和 50: 1975, its age and zodiac sign",
                     poll_equal(window.results, showa_50), showa_50)

        # Born the day after the base date, in the same school year.
        window.pick_era("西暦")
        type_into(window.base_month, "5")
        type_into(window.base_day, "14")
        type_into(window.birth_year, str(date.year))
        type_into(window.birth_month, "5")
        type_into(window.birth_day, "15")
        unborn = (f"西暦 {date.year} 年", "生まれていない", "")
        report.equal("born the day after the base date: 生まれていない and no school stage",
                     poll_equal(lambda: (window.western_year.name, window.age.name, window.school.name),
                                unborn), unborn)

        update = window.button("設定更新")
        for era, shown_era, year in (("平成", "平成", date.year - 1988), ("昭和", "西暦", date.year)):
            window.pick_era(era)  # on the age page
            window.open_tab("設定", update)
            ax.press(update)
            poll(lambda: ax.showing(window.grid))
            window.open_tab("年齢計算", window.birth_year)
            after = (shown_era, str(year), born_today(date))
            report.equal(f"設定更新 with {era} chosen: today, in {shown_era} year {year}",
                         poll_equal(lambda: (",".join(window.chosen_era()), ax.text(window.birth_year),
                                             window.base_results()), after), after)
        report.equal("no error box", error_boxes(window.app), [])
        report.equal("Calendar.ini is rewritten as it was",
                     e2e.read_file(os.path.join(directory, "Calendar.ini")), DEFAULT_SETTINGS)


def start_page_without_tab(report, program_path, date):
    settings = b"5\r\n4\r\n"
    program, window, directory = start(
        report, program_path, settings,
        box=("タブインデックスが範囲を超えています.", "start page code 4 is reported"))
    with program:
        if window is None:
            return
        report.check("the calendar page shows with its tab selected",
                     poll(lambda: ax.showing(window.grid) and ax.selected(window.tabs["カレンダー"])),
                     "the grid is not showing or the first tab is not selected")
        report.equal("the month caption is this month's", window.caption.name, e2e.month_caption(date))
        # The memo holds the lines "5" and "4", however it breaks them.
        memo = ax.find(window.frame, "text", where=lambda n: "".join(ax.text(n).split()).startswith("54"))
        report.check("the working lines are not shown", memo is not None and not ax.showing(memo),
                     "the memo with the working lines is showing" if memo else "no memo found")
        window.open_tab("年齢計算", window.birth_year)
        report.equal("the age page is filled in: base and birth date today",
                     poll_equal(window.base_results, born_today(date)), born_today(date))
        report.equal("Calendar.ini is left as it was", e2e.read_file(os.path.join(directory, "Calendar.ini")),
                     settings)


def other_locales(report, program_path, date):
    today = (str(date.year), str(date.month), str(date.day))
    for locale in ("en_US.UTF-8", "C"):
        program, window, _ = start(report, program_path, env={"LC_ALL": None, "LC_TIME": locale},
                                   japanese_dates=False)
        with program:
            if window is None:
                continue
            window.open_tab("年齢計算", window.birth_year)
            report.equal(f"LC_TIME={locale}: the base date is today",
                         poll_equal(window.base_date, today), today)
            report.equal(f"LC_TIME={locale}: no error box", error_boxes(window.app), [])


def weekday_names_shift_jis_lacks(report, program_path):
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not report.check("libfaketime is installed", libraries, "no /usr/lib/*/faketime/libfaketime.so.1"):
        return
    expected = "2026年12月26日(Sat)"  # a Saturday
    for locale in ("ko_KR.UTF-8", "th_TH.UTF-8"):
        env = {"LC_ALL": None, "LC_TIME": locale, "LD_PRELOAD": libraries[0],
               "FAKETIME": "@2026-12-26 12:00:00", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
        program, window, _ = start(report, program_path, env=env, japanese_dates=False)
        with program:
            if window is None:
                continue
            header = [cell.name for cell in ax.children(window.grid)[:7]]
            report.equal(f"LC_TIME={locale}: the header reads Sun to Sat", header,
                         ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"])
            e2e.click(*ax.centre(window.cell("26")), count=2)
            report.equal(f"LC_TIME={locale}: a double-click on the 26th gives {expected}",
                         poll_equal(lambda: ax.text(window.edit), expected), expected)
            ax.press(window.copy)
            report.equal(f"LC_TIME={locale}: コピー puts {expected} on the clipboard",
                         poll_equal(e2e.clipboard_text, expected), expected)


def back_from_year_1(report, program_path):
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not report.check("libfaketime is installed", libraries, "no /usr/lib/*/faketime/libfaketime.so.1"):
        return
    # Only the wall clock moves; timers and the buses' timeouts keep theirs.
    env = {"LD_PRELOAD": libraries[0], "FAKETIME": "@0001-01-15 12:00:00",
           "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
    program, window, _ = start(report, program_path, env=env)
    with program:
        if window is None:
            return
        report.equal("the clock starts the grid in January of year 1", window.caption.name, "1年1月")
        ax.press(window.button("戻る"))
        expect_box(report, window.app, "日付に変換できない値が渡されました.",
                   "戻る from January of year 1 gives the date error")
        current = [cell.name for cell in ax.children(window.grid) if ax.selected(cell)]
        report.equal("the date and caption stay (1年1月, the 15th)", (window.caption.name, current),
                     ("1年1月", ["15"]))


def unreadable_file_is_kept(report, program_path):
    settings = b"5\r\n0\r\n" + b"a" * 72000
    program, window, directory = start(
        report, program_path, settings,
        box=("文字列の大きさが メモ の制限を越えました.", "a 72,006-byte Calendar.ini gives the memo limit"))
    with program:
        if window is None:
            return
        path = os.path.join(directory, "Calendar.ini")
        update = window.button("設定更新")
        window.open_tab("設定", update)
        ax.press(update)
        expect_box(report, window.app, "'' は整数ではありません.",
                   "設定更新 reports the position line it could not read")
        report.equal("and leaves Calendar.ini as it was (72,006 bytes)", len(e2e.read_file(path) or b""),
                     len(settings))
        ax.press(window.button("左上"))
        ax.press(window.button("カレンダー"))
        ax.press(update)
        expected = b"7\r\n0\r\n"
        report.equal("左上, カレンダー, then 設定更新 saves the repaired lines",
                     poll_equal(lambda: e2e.read_file(path), expected), expected)
        report.equal("with no further error box", error_boxes(window.app), [])


def main():
    program_path = sys.argv[1]
    report = Report("faults")
    date = e2e.today()
    era_pick_and_update(report, program_path, date)
    start_page_without_tab(report, program_path, date)
    other_locales(report, program_path, date)
    weekday_names_shift_jis_lacks(report, program_path)
    back_from_year_1(report, program_path)
    unreadable_file_is_kept(report, program_path)
    report.finish()


if __name__ == "__main__":
    main()
