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

usage: keys.py PROGRAM   (on a display with openbox and the buses from
tests/e2e/run)
"""

import sys

import ax
import e2e
from e2e import Report, poll, poll_equal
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
        for key, step in (("ctrl+Tab", 1), ("ctrl+shift+Tab", -1)):
            for page in range(3):
                expected = PAGES[(page + step) % 3]
                if window.selected_tab() != PAGES[page]:
                    e2e.click(*ax.centre(window.tabs[PAGES[page]]))
                    poll(lambda: window.selected_tab() == PAGES[page])
                e2e.keys(key)
                report.equal(f"{label}: {key} on {PAGES[page]} selects {expected}",
                             poll_equal(window.selected_tab, expected), expected)


def main():
    program_path = sys.argv[1]
    report = Report("keys")
    page_keys(report, program_path)
    report.finish()


if __name__ == "__main__":
    main()
