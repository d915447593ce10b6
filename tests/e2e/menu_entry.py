#!/usr/bin/env python3
"""The installed menu entry: it and the AppStream file validate, its icon is
installed, and its Exec line, run as a desktop's menu runs it (from some other
directory, in an English locale), starts the program with its settings in the
user's configuration folder.

usage: menu_entry.py DESKTOP_FILE   (PREFIX/share/applications/ID.desktop, on a
       display and buses from tests/e2e/run)
"""

import configparser
import os
import shlex
import shutil
import subprocess
import sys

import ax
import e2e
from e2e import Report, TITLE, poll, poll_equal


def validate(report, name, tool, args):
    if shutil.which(tool) is None:
        report.note(f"{tool} is not installed; {name} not validated")
        return
    result = subprocess.run([tool, *args], capture_output=True, text=True, timeout=60)
    report.check(f"{name} passes {tool}", result.returncode == 0,
                 (result.stdout + result.stderr).strip().replace("\n", " | "))


def exec_line(entry):
    """The Exec line's words, field codes removed (the menu passes no files)."""
    words = shlex.split(entry["Exec"])
    return [w for w in words if not (len(w) == 2 and w[0] == "%")]


def main():
    desktop_file = sys.argv[1]
    report = Report("menu entry")
    app_id = os.path.basename(desktop_file)[: -len(".desktop")]
    share = os.path.dirname(os.path.dirname(desktop_file))
    prefix = os.path.dirname(share)

    validate(report, "the menu entry", "desktop-file-validate", [desktop_file])
    validate(report, "the AppStream file", "appstreamcli",
             ["validate", "--no-net", os.path.join(share, "metainfo", f"{app_id}.metainfo.xml")])

    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read(desktop_file, encoding="utf-8")
    entry = parser["Desktop Entry"]
    icons = [os.path.join(share, "icons", "hicolor", d, "apps", f"{entry['Icon']}.{ext}")
             for d, ext in (("scalable", "svg"), ("48x48", "png"), ("256x256", "png"))]
    report.equal("the icon is installed as SVG, 48 and 256 px PNG",
                 [p for p in icons if not os.path.isfile(p)], [])

    # Started as a desktop does: from its own directory, in the user's
    # (here English) locale, with the prefix's programs on PATH.
    home = os.environ["HOME"]
    elsewhere = e2e.fresh_directory("menu")
    env = {
        "LANG": "en_US.UTF-8", "LC_ALL": None, "LC_TIME": None, "XDG_CONFIG_HOME": None,
        "PATH": os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", ""),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    }
    words = exec_line(entry)
    resolved = shutil.which(words[0], path=env["PATH"])
    if not report.check(f"the Exec line's program {words[0]!r} is found", resolved, f"not on {env['PATH']}"):
        report.finish()
    date = e2e.today()
    with e2e.Program(resolved, elsewhere, env=env, args=words[1:], japanese_dates=False) as program:
        app = ax.wait_for_application(program.pid)
        if not report.check("the Exec line starts the program", app,
                            f"not on the accessibility bus; its output: {program.output()!r}"):
            report.finish()
        window = poll(lambda: ax.shown_window(app), e2e.WINDOW_TIMEOUT)
        report.check("its window shows with the title", window,
                     f"windows: {ax.describe_top_levels(app)}; its output: {program.output()!r}")
        if window:
            report.check("no error box in an English locale", [n.name for n in ax.top_levels(app)] == [TITLE],
                         f"windows: {ax.describe_top_levels(app)}")
            caption = poll(lambda: ax.find(window, "label", e2e.month_caption(date)))
            report.check("the month caption shows this month", caption,
                         f"no label {e2e.month_caption(date)!r}")
        settings = os.path.join(home, ".config", "calendar-ja", "Calendar.ini")
        saved = poll_equal(lambda: open(settings, "rb").read() if os.path.exists(settings) else None,
                           b"5\r\n0\r\n")
        report.equal("the settings go to ~/.config/calendar-ja/Calendar.ini", saved, b"5\r\n0\r\n")
        report.equal("nothing is written in the directory it was started from", os.listdir(elsewhere), [])
        classes = [e2e.run(["xprop", "-id", str(w), "-notype", "WM_CLASS"]) for w in e2e.visible_windows(program.pid)]
        wanted = entry.get("StartupWMClass")
        report.check(f"the window's class matches StartupWMClass={wanted}",
                     len(classes) == 1 and f'"{wanted}"' in classes[0], f"WM_CLASS {classes!r}")
    report.finish()


if __name__ == "__main__":
    main()
