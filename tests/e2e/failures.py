#!/usr/bin/env python3
"""The program where things go wrong, as a screen reader user meets it.

- A first start beside a directory named Calendar.ini: the create error shows
  before the window; once the directory is gone, 設定更新 writes the default
  lines the failed start kept, and the window opens centred on the calendar
  page.
- Switching pages puts the keyboard focus on the new page's first control on
  every visit, not on the control it had when the page was left.
- The window cannot be built (the Shift-JIS converter is missing, imitated by
  a preloaded iconv_open that always fails): the error box shows the
  converter's message under the application title, and once it is closed
  the program ends with status 1.

usage: failures.py PROGRAM   (on a display and buses from tests/e2e/run)
"""

import os
import subprocess
import sys

import ax
import e2e
from e2e import BOTTOM_RIGHT_SETTINGS, DEFAULT_SETTINGS, Report, TITLE, poll, poll_equal

BOX_TITLE = "Calendar"  # the application title, from the executable's name


def error_boxes(app):
    """The texts of the program's error boxes that are up."""
    boxes = []
    for window in ax.top_levels(app):
        if ax.role(window) in ("alert", "dialog") and ax.showing(window):
            boxes.append([n.name for n in ax.descendants(window) if ax.role(n) == "label" and n.name])
    return boxes


def close_box(app):
    """Presses OK on the error box that is up."""
    for window in ax.top_levels(app):
        if ax.role(window) in ("alert", "dialog"):
            ax.press(ax.find(window, "push button", "OK"))
            return


def expect_error_box(report, app, program, message, shows, titled):
    """Checks that the one box up shows `message` (check `shows`) under the
    application title (check `titled`), then closes it."""
    expected = [[message]]
    report.equal(shows, poll_equal(lambda: error_boxes(app), expected), expected)
    report.equal(titled, poll_equal(lambda: box_window_names(program.pid), [BOX_TITLE]), [BOX_TITLE])
    close_box(app)


def frame_on_screen(pid):
    window = e2e.main_window(pid)
    if window is None:
        return None
    geometry = e2e.client_geometry(window)
    return e2e.frame_rect(geometry, e2e.frame_extents(window)) if geometry else None


def box_window_names(pid):
    return [e2e.window_name(w) for w in e2e.visible_windows(pid)]


def failed_first_start(report, program_path):
    """Returns the program, its window and its directory for the focus checks."""
    directory = e2e.fresh_directory()
    settings_path = os.path.join(directory, "Calendar.ini")
    os.mkdir(settings_path)
    program = e2e.Program(program_path, directory, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    app = ax.registered_application(report, program)
    if not app:
        return program, None, None
    expect_error_box(report, app, program, "ファイル Calendar.ini を作成できません.",
                     "a directory named Calendar.ini gives the create error",
                     "the box is titled with the application title, before the window shows")
    shown = poll(lambda: ax.shown_window(app))
    if not report.check("the main window shows once the box is closed", shown,
                        f"windows: {ax.describe_top_levels(app)}"):
        return program, None, None
    frame = ax.find(app, name=TITLE)
    tabs = {node.name: node for node in ax.find_all(frame, "page tab")}
    grid = ax.find(frame, "table")

    os.rmdir(settings_path)
    update = ax.find(frame, "push button", "設定更新")
    e2e.click(*ax.centre(tabs["設定"]))
    poll(lambda: ax.showing(update))
    ax.press(update)
    report.equal("設定更新 then writes the default lines 35 0D 0A 30 0D 0A",
                 poll_equal(lambda: e2e.read_file(settings_path), DEFAULT_SETTINGS), DEFAULT_SETTINGS)
    report.check("and opens the calendar page", poll(lambda: ax.showing(grid) and ax.selected(tabs["カレンダー"])),
                 "the grid is not showing or the first tab is not selected")
    screen_w, screen_h = e2e.screen_size()

    def centred():
        f = frame_on_screen(program.pid)
        return f and f == ((screen_w - f[2]) // 2, (screen_h - f[3]) // 2, f[2], f[3])

    report.check("and centres the window", poll(centred), f"frame {frame_on_screen(program.pid)}")
    e2e.click(*ax.centre(tabs["設定"]))
    corner = ax.find(frame, "push button", "右下")
    poll(lambda: ax.showing(corner))
    ax.press(corner)
    ax.press(update)
    report.equal("右下 then 設定更新 writes 3 and 0",
                 poll_equal(lambda: e2e.read_file(settings_path), BOTTOM_RIGHT_SETTINGS), BOTTOM_RIGHT_SETTINGS)
    report.equal("no further error box", error_boxes(app), [])
    return program, app, frame


def focus_on_every_visit(report, frame):
    tabs = {node.name: node for node in ax.find_all(frame, "page tab")}
    grid = ax.find(frame, "table")
    copy = ax.find(frame, "push button", "コピー")
    edit = ax.find(copy.parent, "text")
    top_left = ax.find(frame, "push button", "左上")
    top_right = ax.find(frame, "push button", "右上")

    def visit(tab, first, others):
        e2e.click(*ax.centre(tabs[tab]))
        poll(lambda: ax.showing(first))
        return poll(lambda: ax.focused(first)) and not any(ax.focused(n) for n in others)

    e2e.click(*ax.centre(tabs["カレンダー"]))
    poll(lambda: ax.showing(edit))
    e2e.click(*ax.centre(edit))
    report.check("a click puts the focus into the date text field", poll(lambda: ax.focused(edit)),
                 "the field does not report the focus")
    report.check("設定: the focus goes to 左上", visit("設定", top_left, [top_right]),
                 "左上 does not report the focus")
    e2e.click(*ax.centre(top_right))
    report.check("a click puts the focus on 右上", poll(lambda: ax.focused(top_right)),
                 "右上 does not report the focus")
    report.check("カレンダー again: the focus goes to the grid, not the text field",
                 visit("カレンダー", grid, [edit]), "the grid does not report the focus")
    report.check("設定 again: the focus goes to 左上, not 右上", visit("設定", top_left, [top_right]),
                 "左上 does not report the focus")


def failed_window_construction(report, program_path):
    work = e2e.fresh_directory()
    shim = os.path.join(work, "no-iconv.so")
    source = os.path.join(work, "no-iconv.c")
    with open(source, "w") as f:
        f.write("#include <errno.h>\n#include <iconv.h>\n"
                "iconv_t iconv_open(const char* to, const char* from) {\n"
                "  (void)to; (void)from; errno = EINVAL; return (iconv_t)-1;\n}\n")
    built = subprocess.run(["cc", "-shared", "-fPIC", "-o", shim, source], capture_output=True)
    if not report.check("a library imitating a missing converter builds", built.returncode == 0,
                        built.stderr.decode(errors="replace")):
        return
    directory = os.path.join(work, "run")
    os.mkdir(directory)
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "LD_PRELOAD": shim}
    with e2e.Program(program_path, directory, env=env) as program:
        app = ax.registered_application(report, program)
        if not app:
            return
        expect_error_box(report, app, program, "iconv cannot convert between CP932 and UTF-8.",
                         "an error building the window shows the converter's message",
                         "in a box titled with the application title, and no main window")
        try:
            status = program.process.wait(timeout=e2e.STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            status = None
        report.equal("closing the box ends the program with status 1", status, 1)
        report.equal("nothing is written in its directory", os.listdir(directory), [])


def main():
    program_path = sys.argv[1]
    report = Report("failures")
    program, app, frame = failed_first_start(report, program_path)
    with program:
        if frame is not None:
            focus_on_every_visit(report, frame)
            report.check("the program is still running", program.alive(), f"its output: {program.output()!r}")
    failed_window_construction(report, program_path)
    report.finish()


if __name__ == "__main__":
    main()
