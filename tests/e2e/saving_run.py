"""The saving groups' way of starting the program and pressing 設定更新,
and what they read of a directory afterwards."""

import os
import re
import stat

import ax
import e2e
from e2e import poll
from failures import BOX_TITLE, error_boxes

OLD = b"5\r\n2\r\n"  # centred, on the settings page
NEW = b"7\r\n2\r\n"  # after 左上 and 設定更新
WRITE_ERROR = "ストリームへの書き込みエラー."
CANNOT_CREATE = "ファイル Calendar.ini を作成できません."
LEFTOVER = re.compile(r"Calendar\.ini\.calendar-save-[A-Za-z0-9]{6}")
TOP_LEFT = (48, 32)  # button centres in the settings page, relative to the client area
UPDATE = (288, 192)
NOBODY = 65534


class Run:
    """One start of the program in `directory`, optionally wrapped (strace,
    setpriv, a resource limit); `pid` is the program's own process."""

    def __init__(self, program_path, directory, wrapper=(), accessible=True):
        env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"} if accessible else {
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"}
        self.program_path = os.path.realpath(program_path)
        command = [*wrapper, program_path]
        self.process = e2e.Program(command[0], directory, env=env, args=command[1:])
        self.pid = self.process.pid if not wrapper or wrapper[0] != "strace" else None
        self.accessible = accessible

    def program_pid(self):
        if self.pid is None:
            # The child of strace that runs the program (strace first starts
            # others of its own, to test what the kernel offers).
            try:
                with open(f"/proc/{self.process.pid}/task/{self.process.pid}/children") as f:
                    children = f.read().split()
            except OSError:
                return None
            for child in children:
                try:
                    if os.path.realpath(f"/proc/{child}/exe") == self.program_path:
                        self.pid = int(child)
                except OSError:
                    pass
        return self.pid

    def window(self):
        return poll(lambda: self.program_pid() and e2e.main_window(self.program_pid()),
                    e2e.WINDOW_TIMEOUT)

    def press(self, window, place):
        x, y, _, _ = e2e.client_geometry(window)
        e2e.click(x + place[0], y + place[1])

    def update(self):
        """左上, then 設定更新; False when the window never showed."""
        window = self.window()
        if not window:
            return False
        self.press(window, TOP_LEFT)
        self.press(window, UPDATE)
        return True

    def why_not(self):
        pid = self.program_pid()
        windows = [(w, e2e.window_name(w)) for w in e2e.visible_windows(pid)] if pid else []
        return f"pid {pid}, windows {windows}, output {self.process.output()!r}"

    def box_texts(self):
        """The texts of the error box that is up (its title when it cannot be
        read through AT-SPI), or None."""
        pid = self.program_pid()
        if BOX_TITLE not in [e2e.window_name(w) for w in e2e.visible_windows(pid)]:
            return None
        if not self.accessible:
            return [BOX_TITLE]
        app = ax.application(pid)
        boxes = error_boxes(app) if app else []
        return boxes[0] if boxes else None

    def ended(self):
        return poll(lambda: not self.process.alive(), e2e.STEP_TIMEOUT)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.stop()


# The rename of the new file over the old, whichever call makes it.
RENAME = "rename,renameat,renameat2"


def strace(inject):
    return ("strace", "-f", "-qq", "-o", "/dev/null", "-e", f"inject={inject}")


def entries(directory):
    return sorted(os.listdir(directory))


def leftovers(directory):
    return [n for n in entries(directory) if LEFTOVER.fullmatch(n)]


def identity(path):
    st = os.stat(path)
    return st.st_uid, st.st_gid, f"{stat.S_IMODE(st.st_mode):04o}"


