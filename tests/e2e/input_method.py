#!/usr/bin/env python3
"""A Japanese input method, fcitx5 with mozc, as a user types with it: digits
composed into the number fields of the age page, and Japanese text into the
date field under the grid.

mozc_server will not run as root, so the input method, its session bus and
the program run as "nobody" (setpriv), in a folder of their own; the check
itself reads the window through AT-SPI on that bus (its configuration lets
root in too) and types with xdotool on the group's display, which takes any
client.

Each number is typed over the field's whole selection twice from the same
start, first with the input method off and then composed with it on and
committed with Return; after the commit the field and the four result panels
must be what the plain typing gave, and while the digits are composed the
panels keep the values they had:
- 5 over 12 in 誕生日 月 (which once lost the 5: the preedit took the
  selection out, the empty month was reset to 12 and written back, which
  cancels the composition),
- 7 over 25 in 誕生日 日 (which once became 31),
- 1985 over 2000 in 誕生日 年 (whose results once showed the empty year).
Escape cancels each composition: the field keeps its text and selection and
the panels their values. The numbers are typed in mozc's hiragana mode, where
digits are composed as full-width ones, and in its half-width alphanumeric
mode (fcitx5's InitialMode setting for mozc), one start of the program in
each; the letter a committed into the date field (Edit1) shows which mode is
on (あ or a). In hiragana the date field also takes the input method's
converted text (にほん → 日本), and コピー puts it on the clipboard as it is.

A composition the user no longer sees (hidden_composition.py): in
hiragana, a digit composed over a field and its up arrow pressed; then,
with fcitx5 stopped, the same and the focus moved during a composition
under IBus with mozc (ibus-daemon as nobody, QT_IM_MODULE=ibus).

usage: input_method.py PROGRAM   (on a display from tests/e2e/run, no bus)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import ax
import e2e
import hidden_composition
from e2e import Report, poll, poll_equal
from screen_reader import Window

NOBODY = 65534
# A session bus as the runner starts one, which lets root in besides the user
# it runs as: the check reads the window as root.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
    <allow user="root"/>
  </policy>
</busconfig>
"""
# One group: the plain keyboard, and mozc, which fcitx5-remote -o turns on.
PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""
# mozc's modes as fcitx5 names them, and what the letter a commits in each.
MODES = [("hiragana", "Hiragana", "あ"), ("half-width alphanumeric", "Half ASCII", "a")]
# field, its start, the digits typed over it
NUMBERS = [("誕生日 月", "12", "5"), ("誕生日 日", "25", "7"), ("誕生日 年", "2000", "1985")]
SETTLE = 0.5  # seconds for keys to pass through the input method when nothing shows them


class Nobody:
    """The user "nobody" with a home, a runtime folder, its session bus and
    fcitx5 with mozc, all in one folder under the system's temporary folder
    (the group's own folders are root's alone)."""

    def __init__(self, program_path):
        self.top = tempfile.mkdtemp(prefix="calendar-input-method-")
        os.chmod(self.top, 0o755)
        self.home = self.make("home", 0o755)
        self.runtime = self.make("runtime", 0o700)
        self.config = self.make("home/.config", 0o755)
        self.make("home/.config/fcitx5", 0o755)
        self.make("home/.config/fcitx5/conf", 0o755)
        self.write("home/.config/fcitx5/profile", PROFILE)
        self.program = os.path.join(self.top, "Calendar")
        shutil.copy(program_path, self.program)
        bus_config = os.path.join(self.top, "session.conf")
        with open(bus_config, "w") as f:
            f.write(BUS_CONFIG)
        self.env = {"HOME": self.home, "XDG_RUNTIME_DIR": self.runtime, "XDG_CONFIG_HOME": self.config,
                    "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                    "XDG_DATA_HOME": os.path.join(self.home, ".local/share"), "LC_ALL": None}
        # dbus-daemon prints its address on standard output, into its log.
        self.bus = self.start("dbus-daemon", [f"--config-file={bus_config}", "--nofork", "--nopidfile",
                                              "--print-address"])
        self.address = poll(self.bus_address, e2e.WINDOW_TIMEOUT)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address  # for AT-SPI, dbus-send and xclip
        subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=30000", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                        "string:IsEnabled", "variant:boolean:true"], capture_output=True, timeout=40, check=True)
        self.fcitx = None

    def bus_address(self):
        first = self.bus.output().split("\n")[0]
        return first if first.startswith("unix:") else None

    def make(self, name, mode):
        path = os.path.join(self.top, name)
        os.mkdir(path)
        os.chmod(path, mode)
        os.chown(path, NOBODY, NOBODY)
        return path

    def write(self, name, text):
        path = os.path.join(self.top, name)
        with open(path, "w") as f:
            f.write(text)
        os.chown(path, NOBODY, NOBODY)

    def wrapper(self):
        return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]

    def start(self, command, args, env=None, cwd=None, japanese_dates=False):
        """A program run as nobody in a session of its own, known to the
        runner's cleanup (mozc_server, which fcitx5 starts, stays in its
        process group); setpriv runs it in its own process."""
        wrapped = self.wrapper()
        return e2e.Program(wrapped[0], cwd or self.home, env=dict(self.env, **(env or {})),
                           args=[*wrapped[1:], command, *args], japanese_dates=japanese_dates)

    def remote(self, *args):
        """fcitx5-remote as nobody: its output (-o turns the input method on,
        -c off; alone it prints 2 when on, 1 when off)."""
        env = dict(os.environ, **{k: v for k, v in self.env.items() if v is not None})
        result = subprocess.run([*self.wrapper(), "fcitx5-remote", *args], capture_output=True, timeout=10,
                                env=env, stdin=subprocess.DEVNULL)
        return result.stdout.decode().strip()

    def start_fcitx(self, mode):
        """fcitx5 with mozc starting in `mode` (a running one is stopped
        first); whether it came up."""
        if self.fcitx is not None:
            self.fcitx.stop()
        self.write("home/.config/fcitx5/conf/mozc.conf", f"InitialMode=\"{mode}\"\n")
        self.fcitx = self.start("fcitx5", [])
        # mozc's engine is loaded after fcitx5 is on the bus; a window that
        # came before it was seen to get hiragana whatever InitialMode says.
        return poll(lambda: "Loaded addon mozc" in self.fcitx.output() and self.bus_has("org.fcitx.Fcitx5"),
                    e2e.WINDOW_TIMEOUT)

    def bus_has(self, name):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                             capture_output=True, timeout=10).stdout.decode()
        return "boolean true" in out

    def stop(self):
        if self.fcitx is not None:
            self.fcitx.stop()
        self.bus.stop()
        shutil.rmtree(self.top, ignore_errors=True)


def fields(window):
    return {name: ax.find(window.frame, "text", name) for name, _, _ in NUMBERS}


def selection(node):
    """(start, end) of a text field's selection, or its caret twice."""
    text = node.queryText()
    if text.getNSelections() > 0:
        return tuple(text.getSelection(0))
    return (text.caretOffset, text.caretOffset)


class Typist:
    """Types into the program's focused control with xdotool, through the
    input method or with it off."""

    def __init__(self, nobody):
        self.nobody = nobody

    def input_method(self, on):
        self.nobody.remote("-o" if on else "-c")
        return poll(lambda: self.nobody.remote() == ("2" if on else "1"))

    def plain(self, *keys):
        self.input_method(False)
        e2e.keys(*keys)

    def composed(self, *keys):
        self.input_method(True)
        e2e.keys(*keys)


def fill(typist, field, start):
    """The field holds `start`, wholly selected, the keyboard focus in it."""
    e2e.click(*ax.centre(field))
    poll(lambda: ax.focused(field))
    typist.plain("ctrl+a", *start)
    poll_equal(lambda: ax.text(field), start)
    e2e.keys("ctrl+a")
    poll_equal(lambda: selection(field), (0, len(start)))


def numbers(report, mode, window, typist):
    for name, start, digits in NUMBERS:
        field = fields(window)[name]
        what = f"{mode}: {digits} over the selected {start} in {name}"

        fill(typist, field, start)
        before = window.results()
        typist.plain(*digits)
        poll(lambda: ax.text(field) != start)
        time.sleep(SETTLE)
        typed = (ax.text(field), window.results())

        fill(typist, field, start)
        typist.composed(*digits)
        # Shown on the screen, the preedit stands where the selection was;
        # the field's own text lacks both.
        poll(lambda: ax.text(field) == "")
        time.sleep(SETTLE)
        report.equal(f"{what}: the results keep their values while it is composed", window.results(), before)
        e2e.keys("Return")
        poll_equal(lambda: ax.text(field), typed[0])
        time.sleep(SETTLE)
        report.equal(f"{what}: committed, the field and the results are as typed without the input method "
                     f"({typed[0]}, {typed[1][0]}, {typed[1][1]})", (ax.text(field), window.results()), typed)

        fill(typist, field, start)
        typist.composed(*digits)
        poll(lambda: ax.text(field) == "")
        time.sleep(SETTLE)
        e2e.keys("Escape")
        poll_equal(lambda: ax.text(field), start)
        time.sleep(SETTLE)
        report.equal(f"{what}: Escape leaves the field as before (its text and selection) and the results",
                     (ax.text(field), selection(field), window.results()), (start, (0, len(start)), before))
        typist.input_method(False)


def date_field(report, mode, letter, window, typist):
    """The mode's letter, then (in hiragana) a converted word, into Edit1."""
    e2e.click(*ax.centre(window.tabs["カレンダー"]))
    poll(lambda: ax.showing(window.edit))
    e2e.click(*ax.centre(window.edit))
    poll(lambda: ax.focused(window.edit))
    typist.plain("ctrl+a", "BackSpace")
    typist.composed("a", "Return")
    report.equal(f"{mode}: the letter a is committed into Edit1 as {letter} (the mode is on)",
                 poll_equal(lambda: ax.text(window.edit), letter), letter)
    if letter == "あ":
        e2e.keys("ctrl+a", "n", "i", "h", "o", "n", "space")
        time.sleep(SETTLE)
        e2e.keys("Return")
        report.equal(f"{mode}: にほん converted is taken into Edit1 as 日本",
                     poll_equal(lambda: ax.text(window.edit), "日本"), "日本")
        typist.input_method(False)
        ax.press(window.copy)
        report.equal(f"{mode}: コピー puts 日本 on the clipboard for another program",
                     poll_equal(e2e.clipboard_text, "日本"), "日本")
    typist.input_method(False)


def main():
    program_path = sys.argv[1]
    report = Report("input method")
    if os.geteuid() != 0:
        report.note("not root: the input method runs as nobody, which needs root to hand it its folders")
        report.finish()
    nobody = Nobody(program_path)
    try:
        typist = Typist(nobody)
        for mode, initial_mode, letter in MODES:
            if not report.check(f"{mode}: fcitx5 with mozc starts as nobody", nobody.start_fcitx(initial_mode),
                                f"its output: {nobody.fcitx.output()!r}"):
                continue
            directory = nobody.make(f"calendar-{initial_mode.replace(' ', '-')}", 0o755)
            with nobody.start(nobody.program, [], cwd=directory, japanese_dates=True,
                              env={"QT_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx",
                                   "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}) as program:
                app = ax.registered_application(report, program, f"{mode}: the program shows itself "
                                                "on the accessibility bus")
                if not app or not poll(lambda: ax.shown_window(app), e2e.WINDOW_TIMEOUT):
                    continue
                window = poll(lambda: Window(app))
                date_field(report, mode, letter, window, typist)
                window.open_tab("年齢計算", window.birth_year)
                numbers(report, mode, window, typist)
                if initial_mode == "Hiragana":
                    hidden_composition.arrow(report, "fcitx5", fields(window),
                                             lambda field, start: (fill(typist, field, start),
                                                                   typist.input_method(True)))
                report.check(f"{mode}: the program is still running", program.alive(),
                             f"its output: {program.output()!r}")
        ibus(report, nobody)
    finally:
        nobody.stop()
    report.finish()


def ibus(report, nobody):
    """The hidden-composition checks under IBus with mozc, fcitx5 stopped."""
    if nobody.fcitx is not None:
        nobody.fcitx.stop()
        nobody.fcitx = None
    daemon = hidden_composition.IBus(nobody)
    try:
        if not report.check("IBus with mozc starts as nobody", daemon.ready(),
                            f"engine {daemon.engine()!r}, its output: {daemon.daemon.output()!r}"):
            return
        directory = nobody.make("calendar-ibus", 0o755)
        with nobody.start(nobody.program, [], cwd=directory, japanese_dates=True,
                          env={"QT_IM_MODULE": "ibus", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}) as program:
            app = ax.registered_application(report, program, "IBus: the program shows itself on the "
                                            "accessibility bus")
            if not app or not poll(lambda: ax.shown_window(app), e2e.WINDOW_TIMEOUT):
                return
            window = poll(lambda: Window(app))
            window.open_tab("年齢計算", window.birth_year)
            hidden_composition.arrow(report, "IBus", fields(window), hidden_composition.composed_fill)
            hidden_composition.ibus_focus_moves(report, fields(window))
            report.check("IBus: the program is still running", program.alive(), f"its output: {program.output()!r}")
    finally:
        daemon.stop()


if __name__ == "__main__":
    main()
