"""Helpers shared by the end-to-end checks: reporting, polling, starting the
program, reading X window geometry and driving the pointer and keyboard.

The checks run on a display that tests/e2e/run has started (DISPLAY is set);
they never start or stop servers themselves. Every program they start is
written to the file named by E2E_PIDS so that the runner can end it even if a
check dies half-way.
"""

import datetime
import os
import re
import subprocess
import sys
import tempfile
import time

# Poll limits, generous because CI runs on a loaded machine: a poll returns as
# soon as its condition holds, so a passing run never waits them out.
WINDOW_TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "30"))
STEP_TIMEOUT = WINDOW_TIMEOUT / 2

TITLE = "カレンダー Virsion 2.0"
SHORT_DAY_NAMES = "日月火水木金土"  # Sunday first, as the grid's header shows them


class Report:
    """Prints one line per check and remembers whether any failed."""

    def __init__(self, suite):
        self.suite = suite
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            print(f"PASS  {self.suite}: {name}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL  {self.suite}: {name}: {detail}", flush=True)
        return ok

    def equal(self, name, actual, expected):
        return self.check(name, actual == expected, f"got {actual!r}, expected {expected!r}")

    def note(self, text):
        print(f"#     {self.suite}: {text}", flush=True)

    def finish(self):
        sys.exit(1 if self.failed else 0)


def poll(condition, timeout=STEP_TIMEOUT, interval=0.05):
    """Calls condition() until it returns a true value or the time is up;
    returns the last value. An exception counts as "not yet" (the program may
    be half-way through building what is asked about) until the time is up,
    when it is raised."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Exception:
            if time.monotonic() >= deadline:
                raise
            value = None
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)
        interval = min(interval * 1.5, 0.5)


def poll_equal(read, expected, timeout=STEP_TIMEOUT):
    """Polls read() until it returns expected; returns the last value read."""
    last = [None]

    def matches():
        last[0] = read()
        return last[0] == expected

    poll(matches, timeout)
    return last[0]


def today():
    return datetime.date.today()


def month_caption(date):
    return f"{date.year}年{date.month}月"


def full_date_text(date):
    weekday = SHORT_DAY_NAMES[(date.weekday() + 1) % 7]  # date.weekday(): Monday = 0
    return f"{month_caption(date)}{date.day}日({weekday})"


class Program:
    """The program under test, started in its own directory and process group."""

    def __init__(self, path, cwd, env=None, args=(), japanese_dates=True):
        self.cwd = cwd
        child_env = dict(os.environ)
        if japanese_dates:
            # The program reads today's date in the Japanese short-date form.
            child_env.pop("LC_ALL", None)
            child_env["LC_TIME"] = "ja_JP.UTF-8"
        child_env.update(env or {})
        for name in [k for k, v in child_env.items() if v is None]:
            del child_env[name]
        log_dir = os.environ.get("E2E_LOGS", cwd)
        self.log_path = os.path.join(log_dir, f"program-{os.getpid()}-{time.monotonic_ns()}.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [path, *args], cwd=cwd, env=child_env, stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self.process.pid
        pid_file = os.environ.get("E2E_PIDS")
        if pid_file:
            with open(pid_file, "a") as f:
                f.write(f"{self.pid}\n")

    def alive(self):
        return self.process.poll() is None

    def output(self):
        self.log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace").strip()

    def stop(self):
        if self.alive():
            try:
                os.killpg(self.pid, 15)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.pid, 9)
                self.process.wait()
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def fresh_directory(name="calendar", settings=None):
    """A new directory for one start of the program, in the group's temporary
    folder; with `settings` (bytes), Calendar.ini holding them."""
    directory = tempfile.mkdtemp(prefix=f"{name}-", dir=os.environ.get("E2E_TMP"))
    if settings is not None:
        with open(os.path.join(directory, "Calendar.ini"), "wb") as f:
            f.write(settings)
    return directory


def read_file(path):
    """A file's bytes, or None while it does not exist."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


DEFAULT_SETTINGS = b"5\r\n0\r\n"  # what a first start writes into Calendar.ini
BOTTOM_RIGHT_SETTINGS = b"3\r\n0\r\n"  # after 右下 + 設定更新


def run(args, timeout=10, check=True):
    """Runs an X tool and returns its standard output as text."""
    env = dict(os.environ, LC_ALL="C.UTF-8")
    result = subprocess.run(args, capture_output=True, timeout=timeout, env=env, stdin=subprocess.DEVNULL)
    if check and result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace').strip()}")
    return result.stdout.decode("utf-8", "replace")


def screen_size():
    out = run(["xwininfo", "-root"])
    return int(re.search(r"Width: (\d+)", out)[1]), int(re.search(r"Height: (\d+)", out)[1])


def visible_windows(pid):
    """The program's mapped top-level windows, by _NET_WM_PID."""
    out = run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
    return [int(w) for w in out.split()]


def main_window(pid):
    """The program's one visible X window with the main window's title, or
    None (also while there is more than one)."""
    windows = [w for w in visible_windows(pid) if window_name(w) == TITLE]
    return windows[0] if len(windows) == 1 else None


def client_geometry(window):
    """(x, y, width, height) of a window's client area on the root, or None
    while it is not viewable."""
    out = run(["xwininfo", "-id", str(window)], check=False)
    if "IsViewable" not in out:
        return None
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", out)[1])
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
            field("Width"), field("Height"))


def frame_extents(window):
    """(left, right, top, bottom) from _NET_FRAME_EXTENTS, or None when the
    window manager has not set it (or there is none)."""
    out = run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    return tuple(int(v) for v in m.groups()) if m else None


def frame_rect(geometry, extents):
    """The outer rectangle (x, y, width, height): client area plus frame."""
    x, y, w, h = geometry
    left, right, top, bottom = extents or (0, 0, 0, 0)
    return (x - left, y - top, w + left + right, h + top + bottom)


def window_name(window):
    out = run(["xprop", "-id", str(window), "-notype", "_NET_WM_NAME"], check=False)
    m = re.search(r'= "(.*)"', out)
    return m[1] if m else None


def move_pointer(x, y):
    """Moves the pointer to (x, y) on the screen and waits until it is there.
    A move onto the place the pointer is at already is skipped: --sync waits
    for a motion that never comes (the next program's window opens where the
    last one was, so its tabs often stand under the pointer)."""
    at = re.match(r"x:(-?\d+) y:(-?\d+)", run(["xdotool", "getmouselocation"]))
    if not at or (int(at[1]), int(at[2])) != (x, y):
        run(["xdotool", "mousemove", "--sync", str(x), str(y)])


def click(x, y, count=1):
    """Moves the pointer to (x, y) on the screen and clicks the left button."""
    move_pointer(x, y)
    run(["xdotool", "click", "--repeat", str(count), "--delay", "80", "1"])


def keys(*names):
    run(["xdotool", "key", "--delay", "30", *names])


def type_text(text):
    run(["xdotool", "type", "--delay", "30", text])


def clipboard_text():
    """The clipboard as another program pastes it, or None when nobody owns
    it (or the owner does not answer)."""
    try:
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                capture_output=True, timeout=5, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None


class Screenshot:
    """The whole screen, or one window (an X window id), as another program
    captures it (ImageMagick's import), pixel by pixel."""

    def __init__(self, window="root"):
        result = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                                capture_output=True, timeout=30, stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            raise RuntimeError(f"import failed: {result.stderr.decode(errors='replace').strip()}")
        data = result.stdout
        # P6 header: magic, width, height, maximum value, each followed by white space.
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise RuntimeError(f"unexpected image header {fields!r}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def most_common(self, rect):
        """The most frequent colour in (x, y, width, height)."""
        x0, y0, w, h = rect
        counts = {}
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                colour = self.pixel(x, y)
                counts[colour] = counts.get(colour, 0) + 1
        return max(counts, key=counts.get)


def luminance(colour):
    r, g, b = colour
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255
