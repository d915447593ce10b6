#!/usr/bin/env python3
"""The command line without any display: --help and --version answer on
standard output with status 0 and touch no file (traced with strace), in an
empty, a read-only and a removed current directory; an unknown option is one
line on standard error with status 2. Qt's own -platform still reaches Qt,
and so does -visual ID (on the group's X display: the window is made with
that visual), while an id the screen does not have is refused in one line
with status 2; a lone -- ends the options, so that nothing after it reaches
the program or Qt as one. Without a display the program says so in one line
with status 1; a platform plugin that cannot be found gives Qt's own reason,
with status 1 too. Each of these lines is in Japanese under a Japanese
messages locale, as --help is, and scripts/run's no-display line is the
program's own. The launcher calendar-ja, when it is installed beside the
program, passes the options on; given --help or --version first it makes no
folder, also where none can be made, and its message when HOME is missing
speaks the language --help speaks.

usage: command_line.py PROGRAM [SCRIPTS_RUN]   (from tests/e2e/run)
"""

import os
import re
import shutil
import stat
import subprocess
import sys

import e2e
from e2e import Report

UNKNOWN = "Calendar: unknown option --frob (Calendar --help lists the options)\n"
UNKNOWN_JA = "Calendar: 認識できないオプション --frob です（オプションの一覧は Calendar --help で表示できます）\n"


def unknown_visual(value, japanese=False):
    if japanese:
        return (f"Calendar: -visual {value} に当たるビジュアルは X ディスプレイの画面にありません"
                "（一覧は xdpyinfo で表示できます）\n")
    return f"Calendar: -visual {value} names no visual of the X display's screen (xdpyinfo lists them)\n"


NO_DISPLAY = ("Calendar: no display is available (DISPLAY and WAYLAND_DISPLAY are unset or cannot be opened); "
              "run it from a desktop session.\n")
NO_DISPLAY_JA = ("Calendar: 使えるディスプレイがありません（DISPLAY と WAYLAND_DISPLAY が設定されていないか、"
                 "開けません）。デスクトップのセッションから起動してください。\n")
JAPANESE = {"LANG": "ja_JP.UTF-8"}
# A file system call that makes or writes something: opened for writing or
# made, or removed, renamed or linked.
WRITES = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|\b(creat|mkdir|mkdirat|unlink|unlinkat|rename|renameat2?|link|"
                    r"linkat|symlink|symlinkat|truncate|chmod|fchmodat)\(")


def no_display_env(**extra):
    """The environment with no display, in an English messages locale unless
    `extra` names one."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                        "LC_ALL", "LC_MESSAGES")}
    env["LANG"] = "C.UTF-8"
    env.update(extra)
    return {k: v for k, v in env.items() if v is not None}


# The messages locale is the first of LC_ALL, LC_MESSAGES and LANG that is
# set; --help speaks Japanese in a Japanese one.
HELP_LANGUAGES = [
    ("LANG=ja_JP.UTF-8", {"LANG": "ja_JP.UTF-8"}, "使い方: Calendar"),
    ("LC_MESSAGES=ja_JP.UTF-8 under LANG=C.UTF-8", {"LC_MESSAGES": "ja_JP.UTF-8"}, "使い方: Calendar"),
    ("LC_ALL=ja_JP.UTF-8", {"LC_ALL": "ja_JP.UTF-8"}, "使い方: Calendar"),
    ("LC_ALL=C.UTF-8 over LANG=ja_JP.UTF-8", {"LC_ALL": "C.UTF-8", "LANG": "ja_JP.UTF-8"}, "Usage: Calendar"),
    ("LC_MESSAGES=en_US.UTF-8 over LANG=ja_JP.UTF-8", {"LC_MESSAGES": "en_US.UTF-8", "LANG": "ja_JP.UTF-8"},
     "Usage: Calendar"),
    ("LANG=de_DE.UTF-8", {"LANG": "de_DE.UTF-8"}, "Usage: Calendar"),
    ("LANG=ja (no territory, no codeset)", {"LANG": "ja"}, "使い方: Calendar"),
    ("LANG=ja_JP.eucJP (not UTF-8)", {"LANG": "ja_JP.eucJP"}, "Usage: Calendar"),
]


def help_languages(report, program):
    for name, env, first in HELP_LANGUAGES:
        status, out, err = run([program, "--help"], e2e.fresh_directory("help"), no_display_env(**env))
        report.check(f"--help under {name} begins with {first!r}", status == 0 and out.startswith(first + " "),
                     f"status {status}, stdout {out[:80]!r}, stderr {err!r}")


def run(command, cwd, env, remove_cwd=False):
    """Runs a command; with remove_cwd, in `cwd` removed once entered."""
    if remove_cwd:
        command = ["sh", "-c", 'cd "$1" && rmdir "$1" && shift && exec "$@"', "sh", cwd, *command]
        cwd = None
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=30, stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def traced(program, arg, trace):
    return ["strace", "-f", "-qq", "-e", "trace=%file", "-o", trace, program, arg]


def empty_directory():
    return e2e.fresh_directory("empty")


def read_only_directory():
    directory = e2e.fresh_directory("read-only")
    os.chmod(directory, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP)
    return directory


# (where, a new directory for one run, whether it is removed once the run's
# shell is in it)
DIRECTORIES = [("an empty directory", empty_directory, False),
               ("a read-only directory", read_only_directory, False),
               ("a removed directory", lambda: e2e.fresh_directory("removed"), True)]


def left_behind(directory):
    """What a run left: the directory's entries, or "removed"."""
    return sorted(os.listdir(directory)) if os.path.exists(directory) else "removed"


def answers(report, program):
    logs = os.environ.get("E2E_LOGS") or e2e.fresh_directory("logs")
    expected_text = {
        "--help": lambda out: (out.startswith("Usage: Calendar") and "-platform" in out and
                               "Calendar.ini in the current directory" in out),
        "--version": lambda out: out == "Calendar 2.0\n",
    }
    for where, make, removed in DIRECTORIES:
        untouched = "removed" if removed else []
        for arg, text_ok in expected_text.items():
            directory = make()
            trace = os.path.join(logs, f"strace{arg}-{os.path.basename(directory)}.txt")
            status, out, err = run(traced(program, arg, trace), directory, no_display_env(), remove_cwd=removed)
            report.check(f"{arg} in {where} with no display: status 0, the text on standard output alone",
                         status == 0 and text_ok(out) and err == "",
                         f"status {status}, stdout {out[:200]!r}, stderr {err!r}")
            calls = read_text(trace)
            looked_up = [line for line in calls.splitlines() if "Calendar.ini" in line]
            writes = [line for line in calls.splitlines() if WRITES.search(line)]
            report.check(f"{arg} in {where} never looks Calendar.ini up and writes no file (strace)",
                         calls != "" and not looked_up and not writes,
                         f"traced calls: {len(calls.splitlines())}; Calendar.ini: {looked_up[:3]!r}; "
                         f"writes: {writes[:3]!r}")
            report.equal(f"{arg} in {where} leaves the directory as it was", left_behind(directory), untouched)
        directory = make()
        status, out, err = run([program, "--frob"], directory, no_display_env(), remove_cwd=removed)
        report.check(f"an unknown option in {where}: one line on standard error, status 2",
                     status == 2 and out == "" and err == UNKNOWN, f"status {status}, stdout {out!r}, stderr {err!r}")
        report.equal(f"an unknown option in {where} leaves the directory as it was", left_behind(directory),
                     untouched)
    status, out, err = run([program, "--frob"], empty_directory(), no_display_env(**JAPANESE))
    report.check("an unknown option under LANG=ja_JP.UTF-8: the one line in Japanese, status 2",
                 status == 2 and out == "" and err == UNKNOWN_JA, f"status {status}, stdout {out!r}, stderr {err!r}")


def read_text(path):
    data = e2e.read_file(path)
    return data.decode("utf-8", "replace") if data else ""


def qt_options(report, program):
    """-platform and --platform still choose Qt's platform: offscreen needs
    no display, and the first frame's report ends the run."""
    for option in ("-platform", "--platform"):
        directory = e2e.fresh_directory("platform")
        status, out, err = run([program, option, "offscreen"], directory,
                               no_display_env(CALENDAR_REPORT_FIRST_FRAME="1", LC_TIME="ja_JP.UTF-8"))
        report.check(f"{option} offscreen reaches Qt: the window is made with no display",
                     status == 0 and "first-frame " in err, f"status {status}, stdout {out!r}, stderr {err!r}")


def first_frame_run(program, *args):
    """Runs the program offscreen, with no display, up to its first frame."""
    return run([program, "-platform", "offscreen", *args], e2e.fresh_directory("offscreen"),
               no_display_env(CALENDAR_REPORT_FIRST_FRAME="1", LC_TIME="ja_JP.UTF-8"))


def options_end(report, program):
    """A lone -- is no unknown option; after it nothing is one, neither the
    program's (--help) nor Qt's (-platform)."""
    status, out, err = first_frame_run(program, "--")
    report.check("a lone -- ends the options: the window is made", status == 0 and "first-frame " in err,
                 f"status {status}, stdout {out!r}, stderr {err!r}")
    status, out, err = first_frame_run(program, "--", "--frob", "--help")
    report.check("after --, --frob and --help are no options: the window is made, no usage",
                 status == 0 and "first-frame " in err and out == "",
                 f"status {status}, stdout {out!r}, stderr {err!r}")
    status, out, err = run([program, "--", "-platform", "offscreen"], e2e.fresh_directory("after-dashes"),
                           no_display_env())
    report.check("-platform after -- does not reach Qt: with no display, the one line and status 1",
                 status == 1 and out == "" and err == NO_DISPLAY, f"status {status}, stdout {out!r}, stderr {err!r}")


def start_failures(report, program):
    """Only a missing display makes the no-display line; a platform plugin
    that cannot be found says so in Qt's words. Both end with status 1, not
    Qt's abort."""
    for language, extra, line in (("", {}, NO_DISPLAY), (" under LANG=ja_JP.UTF-8", JAPANESE, NO_DISPLAY_JA)):
        status, out, err = run([program], e2e.fresh_directory("no-display"), no_display_env(**extra))
        report.check(f"with no display{language}: the one line on standard error, status 1",
                     status == 1 and out == "" and err == line, f"status {status}, stdout {out!r}, stderr {err!r}")
    for where, env in (("with no display", no_display_env()), ("on an X display", dict(os.environ))):
        status, out, err = run([program, "-platform", "bogus"], e2e.fresh_directory("bogus"), env)
        report.check(f"-platform bogus {where}: Qt's reason (no plugin \"bogus\") and status 1, not the no-display line",
                     status == 1 and 'Could not find the Qt platform plugin "bogus"' in err and "no display" not in err,
                     f"status {status}, stdout {out!r}, stderr {err!r}")


def x11_visual(report, program):
    """-visual ID reaches Qt's X11 platform: the window is made with the
    visual named, here a TrueColor visual other than the screen's default."""
    info = e2e.run(["xdpyinfo"])
    default = re.search(r"default visual id:\s*(0x[0-9a-f]+)", info)[1]
    visuals = re.findall(r"visual id:\s*(0x[0-9a-f]+)\s*class:\s*TrueColor\s*depth:\s*24 planes", info)
    others = [v for v in visuals if v != default]
    if not report.check("-visual: the X display offers a second 24-bit TrueColor visual", others,
                        f"visuals {visuals}, default {default}"):
        return
    # An id the screen lacks (Qt's X11 platform once crashed on it), or one
    # that is no number, is refused before Qt is given it: one line, status
    # 2, no window. Run with the group's display, as a user runs it.
    english = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES")}
    english["LANG"] = "C.UTF-8"
    for option, value, env in (("-visual", "12345", english), ("--visual", "0x20", english),
                               ("-visual", "foo", english), ("-visual", "12345", dict(english, **JAPANESE))):
        japanese = env.get("LANG") == JAPANESE["LANG"]
        try:
            status, out, err = run([program, option, value], e2e.fresh_directory("bad-visual"), env)
        except subprocess.TimeoutExpired:
            status, out, err = "still running after 30 s (a window was made)", "", ""
        report.check(f"{option} {value} (no visual of the screen){' under LANG=ja_JP.UTF-8' if japanese else ''}: "
                     "one line on standard error, status 2",
                     status == 2 and out == "" and err == unknown_visual(value, japanese),
                     f"status {status}, stdout {out!r}, stderr {err!r}")
    visual = others[-1]
    with e2e.Program(program, e2e.fresh_directory("visual"), args=["-visual", visual]) as started:
        window = e2e.poll(lambda: e2e.main_window(started.pid), e2e.WINDOW_TIMEOUT)
        shown = window and re.search(r"Visual:\s*(0x[0-9a-f]+)", e2e.run(["xwininfo", "-id", str(window)]))
        report.check(f"-visual {visual} reaches Qt: the window is made with that visual",
                     shown and shown[1] == visual,
                     f"window {window}, visual {shown and shown[1]}; output {started.output()!r}")


def launcher(report, program):
    path = os.path.join(os.path.dirname(program), "calendar-ja")
    if not os.access(path, os.X_OK):
        report.note(f"no launcher at {path}; not checked")
        return
    config = e2e.fresh_directory("config")
    env = no_display_env(XDG_CONFIG_HOME=config)
    status, out, err = run([path, "--frob"], config, env)
    report.check("calendar-ja --frob passes it on: one line, status 2",
                 status == 2 and out == "" and err == UNKNOWN, f"status {status}, stdout {out!r}, stderr {err!r}")
    report.equal("the launcher's settings folder holds no Calendar.ini",
                 sorted(os.listdir(os.path.join(config, "calendar-ja"))), [])
    # LC_ALL ruled the messages over LC_MESSAGES; moved to LANG for the dates'
    # sake, it still does.
    status, out, err = run([path, "--frob"], config, no_display_env(XDG_CONFIG_HOME=config, LC_ALL="de_DE.UTF-8",
                                                                   LC_MESSAGES="ja_JP.UTF-8"))
    report.check("calendar-ja --frob under LC_ALL=de_DE.UTF-8 over LC_MESSAGES=ja_JP.UTF-8: the line in English",
                 status == 2 and err == UNKNOWN, f"status {status}, stderr {err!r}")
    # --help or --version first: answered by the program alone, so the
    # launcher makes no folder, even where none could be made (a folder under
    # a plain file) and with no HOME, and leaves the environment as it is.
    blocked = os.path.join(e2e.fresh_directory("blocked"), "file")
    with open(blocked, "w"):
        pass
    for args, expected in ((["--version"], lambda out: out == "Calendar 2.0\n"),
                           (["-h"], lambda out: out.startswith("Usage: Calendar ")),
                           (["notes.txt", "--help"], lambda out: out.startswith("Usage: Calendar "))):
        for name, where in (("XDG_CONFIG_HOME under a plain file", {"XDG_CONFIG_HOME": os.path.join(blocked, "x")}),
                            ("no HOME and no XDG_CONFIG_HOME", {"XDG_CONFIG_HOME": None, "HOME": None})):
            directory = e2e.fresh_directory("launcher-answers")
            status, out, err = run([path, *args], directory, no_display_env(**where))
            report.check(f"calendar-ja {' '.join(args)} with {name}: the program's answer, status 0, no message",
                         status == 0 and expected(out) and err == "", f"status {status}, stdout {out[:80]!r}, "
                         f"stderr {err!r}")
            report.equal(f"calendar-ja {' '.join(args)} with {name} makes nothing", left_behind(directory), [])
    status, out, err = run([path, "--help"], config, no_display_env(XDG_CONFIG_HOME=config, LC_ALL="ja_JP.UTF-8"))
    report.check("calendar-ja --help under LC_ALL=ja_JP.UTF-8 is Japanese",
                 status == 0 and out.startswith("使い方: Calendar "), f"status {status}, stdout {out[:80]!r}")
    # With no place for its folder the launcher says so in one line, in the
    # language --help speaks under the same messages locale.
    for name, extra, first in HELP_LANGUAGES:
        status, out, err = run([path], e2e.fresh_directory("no-home"),
                               no_display_env(XDG_CONFIG_HOME=None, HOME=None, **extra))
        japanese = first.startswith("使い方")
        wanted = "calendar-ja: HOME が設定されておらず" if japanese else "calendar-ja: HOME is not set"
        report.check(f"calendar-ja with no HOME under {name}: one line in {'Japanese' if japanese else 'English'}, "
                     "status 1", status == 1 and out == "" and err.startswith(wanted) and err.count("\n") == 1,
                     f"status {status}, stdout {out!r}, stderr {err!r}")


def scripts_run(report, script):
    """scripts/run without a display says what the program says, after its
    own name, in the same language, before it installs or builds anything."""
    for language, extra, line in (("", {}, NO_DISPLAY), (" under LANG=ja_JP.UTF-8", JAPANESE, NO_DISPLAY_JA)):
        status, out, err = run(["bash", script], e2e.fresh_directory("scripts-run"), no_display_env(**extra))
        report.check(f"scripts/run with no display{language}: the program's line under its own name, status 1",
                     status == 1 and out == "" and err == line.replace("Calendar: ", "scripts/run: ", 1),
                     f"status {status}, stdout {out!r}, stderr {err!r}")


def main():
    program = sys.argv[1]
    report = Report("command line")
    if not report.check("strace is installed", shutil.which("strace"), "not found"):
        report.finish()
    answers(report, program)
    help_languages(report, program)
    qt_options(report, program)
    options_end(report, program)
    start_failures(report, program)
    x11_visual(report, program)
    launcher(report, program)
    if len(sys.argv) > 2:
        scripts_run(report, sys.argv[2])
    report.finish()


if __name__ == "__main__":
    main()
