#!/usr/bin/env python3
"""The program as a screen reader user meets it: a first start in an empty
directory, a double-clicked day copied to the clipboard, a birth year typed on
the age page (in ASCII and in full-width digits, and in 令和), and the window sent to the bottom-right corner from the
settings page. Texts are read through AT-SPI; buttons are pressed through
their AT-SPI actions; the pointer and keyboard (xdotool) do what has no
action: the grid's double-click, the tabs and typing.

usage: screen_reader.py PROGRAM   (on a display and buses from tests/e2e/run)
"""

import os
import sys

import ax
import e2e
from e2e import BOTTOM_RIGHT_SETTINGS, DEFAULT_SETTINGS, Report, TITLE, poll, poll_equal


class Window:
    """The main window's parts, found by what a screen reader shows: the
    buttons by caption, the fields and panels by the group they sit in."""

    def __init__(self, app):
        self.app = app
        self.frame = ax.find(app, name=TITLE)
        copy = ax.find(self.frame, "push button", "コピー")
        bottom_panel = copy.parent
        self.copy = copy
        self.caption = ax.find(bottom_panel, "label")       # Panel2
        self.edit = ax.find(bottom_panel, "text")           # Edit1
        self.grid = ax.find(self.frame, "table")            # Calendar1
        birth_group = ax.find(self.frame, "label", "誕生日").parent  # Panel3
        self.birth_year = ax.find(birth_group, "text")      # SpinEdit4, the group's first field
        # The group's labels in the order the layout creates them: 年, 月, 日,
        # 誕生日, then the result panels.
        labels = [node for node in ax.children(birth_group) if ax.role(node) == "label"]
        self.western_year, self.age, self.zodiac, self.school = labels[4:]  # Panel5, 6, 7, 9
        self.tabs = {node.name: node for node in ax.find_all(self.frame, "page tab")}

    def button(self, caption):
        return ax.find(self.frame, "push button", caption)

    def cell(self, text):
        return ax.find(self.grid, "table cell", text)

    def results(self):
        return (self.western_year.name, self.age.name, self.zodiac.name, self.school.name)

    def base_results(self):
        return (self.western_year.name, self.age.name, self.school.name)

    def open_tab(self, caption, shows):
        """Clicks a tab (tabs have no action) and waits for a node of its page."""
        e2e.click(*ax.centre(self.tabs[caption]))
        return poll(lambda: ax.showing(shows))


def born_today(date):
    """Panel5, Panel6 and Panel9 when the birth date is the base date, today."""
    return (f"西暦 {date.year} 年", "年齢 0才0ヶ月", "乳幼児")


def frame_on_screen(pid):
    windows = e2e.visible_windows(pid)
    if len(windows) != 1:
        return None
    geometry = e2e.client_geometry(windows[0])
    return e2e.frame_rect(geometry, e2e.frame_extents(windows[0])) if geometry else None


def first_start(report, program, window, directory, date):
    x_window = e2e.visible_windows(program.pid)
    report.equal("the window's title (AT-SPI)", window.frame.name, TITLE)
    report.equal("the window's title (X)", [e2e.window_name(w) for w in x_window], [TITLE])
    report.check("no error box on a first start", [n.name for n in ax.top_levels(window.app)] == [TITLE],
                 f"windows: {ax.describe_top_levels(window.app)}")
    settings = poll_equal(lambda: e2e.read_file(os.path.join(directory, "Calendar.ini")), DEFAULT_SETTINGS)
    report.equal("a first start writes Calendar.ini as 35 0D 0A 30 0D 0A", settings, DEFAULT_SETTINGS)
    screen_w, screen_h = e2e.screen_size()
    frame = poll(lambda: frame_on_screen(program.pid))
    _, _, w, h = frame
    report.equal("a first start centres the window", frame,
                 ((screen_w - w) // 2, (screen_h - h) // 2, w, h))
    report.equal("the month caption shows this month", window.caption.name, e2e.month_caption(date))
    current = [cell.name for cell in ax.children(window.grid) if ax.selected(cell)]
    report.equal("the grid's current cell is today", current, [str(date.day)])


def double_click_and_copy(report, window, date):
    day = 15 if date.day != 15 else 16
    picked = date.replace(day=day)
    expected = e2e.full_date_text(picked)
    e2e.click(*ax.centre(window.cell(str(day))), count=2)
    report.equal(f"a double-click on {day} writes the date with its weekday",
                 poll_equal(lambda: ax.text(window.edit), expected), expected)
    ax.press(window.copy)
    report.equal("コピー puts that text on the clipboard for another program",
                 poll_equal(e2e.clipboard_text, expected), expected)


def age_change(report, window, date):
    shown = window.open_tab("年齢計算", window.birth_year)
    report.check("the 年齢計算 tab shows the age page", shown, "the birth-year field is not showing")
    report.equal("the age page after a first start (Panel5, 6, 9)", window.base_results(), born_today(date))

    e2e.click(*ax.centre(window.birth_year))
    report.check("a click puts the keyboard focus into the birth-year field",
                 poll(lambda: ax.focused(window.birth_year)), "the field does not report the focus")
    e2e.keys("ctrl+a")
    e2e.type_text("1980")
    born_1980 = ("西暦 1980 年", f"年齢 {date.year - 1980}才0ヶ月", "申", "")
    report.equal("typing the birth year 1980 updates Panel5, 6, 7, 9",
                 poll_equal(window.results, born_1980), born_1980)
    report.equal("the birth-year field shows what was typed", ax.text(window.birth_year), "1980")

    # Typed as a Japanese input method in full-width mode sends them. xdotool
    # types a character missing from the keyboard map through a key it maps
    # for the moment, and a key the program reads late (a loaded machine) may
    # be read after the map has changed again: each digit goes alone, with a
    # refused x after it and time before the map is put back, and the next
    # only once the field shows it.
    e2e.keys("ctrl+a")
    typed = ""
    for digit, ascii_digit in zip("１９８５", "1985"):
        e2e.run(["xdotool", "type", "--delay", "200", digit + "x"])
        typed += ascii_digit
        poll(lambda: ax.text(window.birth_year) == typed)
    born_1985 = ("西暦 1985 年", f"年齢 {date.year - 1985}才0ヶ月", "丑", "")
    report.equal("full-width digits １９８５ give the birth year 1985 (Panel5, 6, 7, 9)",
                 poll_equal(window.results, born_1985), born_1985)
    report.equal("the birth-year field shows them as ASCII digits", ax.text(window.birth_year), "1985")

    # 令和 3 is 2021; 西暦 again afterwards, for the settings update below.
    ax.press(ax.find(window.frame, "radio button", "令和"), "Toggle")
    poll(lambda: ax.text(window.birth_year) == "1")
    e2e.keys("ctrl+a")  # the focus stays in the field
    e2e.type_text("3")
    reiwa_3 = ("西暦 2021 年", f"年齢 {date.year - 2021}才0ヶ月", "丑")
    report.equal("令和 3 gives 西暦 2021 年 (Panel5, 6, 7)", poll_equal(lambda: window.results()[:3], reiwa_3),
                 reiwa_3)
    ax.press(ax.find(window.frame, "radio button", "西暦"), "Toggle")


def settings_update(report, program, window, directory, date):
    corner = window.button("右下")
    report.check("the 設定 tab shows the settings page", window.open_tab("設定", corner),
                 "the 右下 button is not showing")
    ax.press(corner)
    ax.press(window.button("設定更新"))
    settings = poll_equal(lambda: e2e.read_file(os.path.join(directory, "Calendar.ini")), BOTTOM_RIGHT_SETTINGS)
    report.equal("右下 then 設定更新 saves line 0 as 3", settings, BOTTOM_RIGHT_SETTINGS)

    screen_w, screen_h = e2e.screen_size()

    def expected_corner():
        frame = frame_on_screen(program.pid)
        _, _, w, h = frame
        return (screen_w - w - 10, screen_h - h - 10, w, h)

    frame = poll_equal(lambda: frame_on_screen(program.pid), expected_corner())
    report.equal("the window moves at once, its frame 10 px from the bottom-right corner",
                 frame, expected_corner())
    report.check("the start page (カレンダー) is shown again",
                 poll(lambda: ax.showing(window.grid) and ax.selected(window.tabs["カレンダー"])),
                 "the grid is not showing or the first tab is not selected")
    report.equal("the birth date is back to today (Panel5, 6, 9)",
                 poll_equal(window.base_results, born_today(date)), born_today(date))


def main():
    program_path = sys.argv[1]
    report = Report("screen reader")
    directory = e2e.fresh_directory()
    date = e2e.today()
    with e2e.Program(program_path, directory, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}) as program:
        app = ax.registered_application(report, program)
        if not app:
            report.finish()
        found = poll(lambda: ax.shown_window(app), e2e.WINDOW_TIMEOUT)
        if not report.check("the main window shows", found,
                            f"windows: {ax.describe_top_levels(app)}; its output: {program.output()!r}"):
            report.finish()
        window = poll(lambda: Window(app))

        first_start(report, program, window, directory, date)
        double_click_and_copy(report, window, date)
        age_change(report, window, date)
        settings_update(report, program, window, directory, date)

        report.check("the program is still running", program.alive(), f"its output: {program.output()!r}")
        report.equal("nothing but Calendar.ini is written in its directory", sorted(os.listdir(directory)),
                     ["Calendar.ini"])
    report.finish()


if __name__ == "__main__":
    main()
