#!/usr/bin/env python3
"""Saving Calendar.ini while the program's own system calls fail or it is
killed half-way, and who owns the file afterwards.

Each run starts the program in a directory of its own whose Calendar.ini
("5", "2") opens the settings page in the centre, presses 左上 and then
設定更新 with the pointer (so that the new file holds "7", "2"), and looks at
the directory afterwards:
- under strace, one call of the save fails (-e inject=rename/fsync/fchmod,
  error=...): every failure but the directory's refusal of the rename and a
  mount point's shows "ストリームへの書き込みエラー." in the error box and
  leaves the old file's bytes and nothing beside them; a rename refused with
  EACCES, or failing with EBUSY or EXDEV, writes the file in place (the same
  inode), with no box;
- strace kills it (signal=KILL) at the owner, the mode, the sync and the
  rename: the old file is whole each time; three kills at the rename leave
  three new files of the program's own pattern, and once they are over a
  minute old one good save removes them all;
- a first start whose sync fails (the default file's sync is left until the
  window has been shown) shows the window, then the write error box; the
  default file stays;
- a failing sync of the directory after the rename shows the same box: the
  new file is in place, but its name may not outlast a power loss;
- the owner, group and all twelve mode bits survive a save by root
  (2640 root:nogroup, 0444, someone else's file, 4600, 2670, 6770) and by
  "nobody" of its own files (2660, 4600, 2670, 6770; run through setpriv); a
  save by "nobody" of root's set-user-ID file, whose owner it cannot keep,
  drops the set-id bits as `cp -p` does;
- links: a Calendar.ini link that another user planted in a sticky,
  world-writable directory (pointing at a file of root's, or at nothing) is
  not followed by root, with fs.protected_symlinks 0 and 1 alike: the start
  and 設定更新 show "ファイル Calendar.ini を作成できません.", nothing is
  written anywhere and the link stays; a chain of 41 links through
  directories, which the kernel refuses, leaves the file at its end as it
  was; a link of the user's own (in their own directory, and in a sticky
  one) is followed and stays a link;
- what the save keeps (ACL, attributes, hard links, a bind mount) and a file
  size limit (prlimit --fsize): saving_keeps.py.

usage: saving.py PROGRAM   (on a display and buses from tests/e2e/run; strace
       and setpriv on the PATH)
"""

import os
import shutil
import sys
import tempfile
import time

import ax
import e2e
from e2e import Report, TITLE, poll, poll_equal
from failures import close_box, error_boxes

from saving_run import (CANNOT_CREATE, NEW, NOBODY, OLD, RENAME, WRITE_ERROR, Run, entries,
                        identity, leftovers, strace)
import saving_keeps


def failing_save(report, program_path, name, wrapper, after, what):
    """設定更新 under `wrapper`: the write error box, Calendar.ini holding
    `after` (check `what`) and nothing beside it."""
    directory = e2e.fresh_directory("saving", OLD)
    settings = os.path.join(directory, "Calendar.ini")
    with Run(program_path, directory, wrapper) as run:
        if not report.check(f"{name}: the window shows", run.update(), run.why_not()):
            return
        report.equal(f"{name}: the write error box shows",
                     poll_equal(run.box_texts, [WRITE_ERROR]), [WRITE_ERROR])
        report.equal(f"{name}: {what}", e2e.read_file(settings), after)
        report.equal(f"{name}: and nothing is left beside it", entries(directory), ["Calendar.ini"])


def failing_saves(report, program_path):
    rows = [
        ("rename fails with ENOSPC", strace(f"{RENAME}:error=ENOSPC")),
        ("rename fails with EIO", strace(f"{RENAME}:error=EIO")),
        ("sync fails with EIO", strace("fsync:error=EIO")),
        ("the mode cannot be set (EPERM)", strace("fchmod:error=EPERM")),
    ]
    for name, wrapper in rows:
        failing_save(report, program_path, name, wrapper, OLD, "the old file keeps every byte")
    # The second sync of a save is the directory's, after the rename: the new
    # text is in place, but its name may not outlast a power loss.
    failing_save(report, program_path, "the directory's sync fails with EIO",
                 strace("fsync:error=EIO:when=2"), NEW, "the new file is in place")

    # A rename refused by the directory, or one that says the name is a mount
    # point: the old file is written in place.
    for error in ("EACCES", "EBUSY", "EXDEV"):
        directory = e2e.fresh_directory("saving", OLD)
        settings = os.path.join(directory, "Calendar.ini")
        inode = os.stat(settings).st_ino
        name = f"rename fails with {error}"
        with Run(program_path, directory, strace(f"{RENAME}:error={error}")) as run:
            if report.check(f"{name}: the window shows", run.update(), run.why_not()):
                report.equal(f"{name}: the file is written in place",
                             poll_equal(lambda: e2e.read_file(settings), NEW), NEW)
                report.equal(f"{name}: the same file", os.stat(settings).st_ino, inode)
                time.sleep(0.5)
                report.equal(f"{name}: with no box", run.box_texts(), None)
                report.equal(f"{name}: and nothing beside it", entries(directory), ["Calendar.ini"])


def killed_saves(report, program_path):
    for call in ("fchown", "fchmod", "fsync", "rename"):
        directory = e2e.fresh_directory("saving", OLD)
        settings = os.path.join(directory, "Calendar.ini")
        with Run(program_path, directory, strace(f"{RENAME if call == 'rename' else call}:signal=KILL"), accessible=False) as run:
            if not report.check(f"killed at {call}: the window shows", run.update(), run.why_not()):
                continue
            report.check(f"killed at {call}: the program ends", run.ended(), "still running")
            report.equal(f"killed at {call}: the old file is whole", e2e.read_file(settings), OLD)
            report.equal(f"killed at {call}: one new file of the program's pattern is left",
                         len(leftovers(directory)), 1)

    directory = e2e.fresh_directory("saving", OLD)
    settings = os.path.join(directory, "Calendar.ini")
    for _ in range(3):
        with Run(program_path, directory, strace(f"{RENAME}:signal=KILL"), accessible=False) as run:
            if run.update():
                run.ended()
    left = leftovers(directory)
    report.equal("three kills at the rename leave three new files", len(left), 3)
    report.equal("and the old file whole", e2e.read_file(settings), OLD)
    a_minute_ago = time.time() - 61
    for name in left:
        os.utime(os.path.join(directory, name), (a_minute_ago, a_minute_ago))
    with Run(program_path, directory, accessible=False) as run:
        if report.check("a good save after them: the window shows", run.update(), run.why_not()):
            report.equal("the good save writes the new file",
                         poll_equal(lambda: e2e.read_file(settings), NEW), NEW)
            report.equal("and leaves no temporary file", entries(directory), ["Calendar.ini"])


def first_start_sync(report, program_path):
    """The first start's default file is synced only once the window shows;
    a failing sync is reported then, and the file stays."""
    directory = e2e.fresh_directory("saving")
    settings = os.path.join(directory, "Calendar.ini")
    name = "first start, its sync fails"
    with Run(program_path, directory, strace("fsync:error=EIO")) as run:
        window = run.window()
        report.check(f"{name}: the window shows", window, run.why_not())
        report.equal(f"{name}: then the write error box",
                     poll_equal(run.box_texts, [WRITE_ERROR]), [WRITE_ERROR])
        report.check(f"{name}: over the shown window", e2e.main_window(run.program_pid()),
                     run.why_not())
        report.equal(f"{name}: the default file stays", e2e.read_file(settings), e2e.DEFAULT_SETTINGS)
        report.equal(f"{name}: alone", entries(directory), ["Calendar.ini"])


def owner_group_and_mode(report, program_path):
    if os.geteuid() != 0:
        report.note("not root: the owner, group and mode checks need root to hand files out")
        return
    rows = [  # name, owner, group, mode, saver, and the identity after when not the same
        ("set-group-id file of another group, saved by root", 0, NOBODY, 0o2640, None, None),
        ("read-only file, saved by root", 0, 0, 0o444, None, None),
        ("someone else's file, saved by root", NOBODY, NOBODY, 0o604, None, None),
        ("nobody's set-user-id file 4600, saved by root", NOBODY, NOBODY, 0o4600, None, None),
        ("nobody's set-group-id file 2670, saved by root", NOBODY, NOBODY, 0o2670, None, None),
        ("nobody's set-id file 6770, saved by root", NOBODY, NOBODY, 0o6770, None, None),
        ("nobody's own set-group-id file, saved by nobody", NOBODY, NOBODY, 0o2660, NOBODY, None),
        ("nobody's own set-user-id file 4600, saved by nobody", NOBODY, NOBODY, 0o4600, NOBODY, None),
        ("nobody's own set-group-id file 2670, saved by nobody", NOBODY, NOBODY, 0o2670, NOBODY, None),
        ("nobody's own set-id file 6770, saved by nobody", NOBODY, NOBODY, 0o6770, NOBODY, None),
        # Whoever cannot keep the owner gets the file, without its set-id bits.
        ("root's set-user-id file 4666, saved by nobody", 0, 0, 0o4666, NOBODY, (NOBODY, NOBODY, "0666")),
    ]
    # The group's folders are root's alone: "nobody" gets a folder of its own
    # in the system's temporary folder, with a copy of the program.
    shared = tempfile.mkdtemp(prefix="calendar-saving-")
    try:
        os.chmod(shared, 0o755)
        own_program = os.path.join(shared, "Calendar")
        shutil.copy(program_path, own_program)
        for name, owner, group, mode, saver, after in rows:
            directory = tempfile.mkdtemp(dir=shared)
            os.chmod(directory, 0o777)
            settings = os.path.join(directory, "Calendar.ini")
            with open(settings, "wb") as f:
                f.write(OLD)
            os.chown(settings, owner, group)
            os.chmod(settings, mode)
            before = identity(settings)
            wrapper = () if saver is None else (
                "setpriv", f"--reuid={saver}", f"--regid={saver}", "--clear-groups")
            with Run(own_program, directory, wrapper, accessible=saver is None) as run:
                if not report.check(f"{name}: the window shows", run.update(), run.why_not()):
                    continue
                report.equal(f"{name}: saved", poll_equal(lambda: e2e.read_file(settings), NEW), NEW)
                if after is None:
                    report.equal(f"{name}: owner, group and mode {before} kept", identity(settings), before)
                else:
                    report.equal(f"{name}: owner, group and mode {after}", identity(settings), after)
                report.equal(f"{name}: no box", run.box_texts(), None)
    finally:
        shutil.rmtree(shared, ignore_errors=True)


class ProtectedSymlinks:
    """fs.protected_symlinks set to `value` for a while (root only), then
    back to what it was; None where it cannot be set."""

    PATH = "/proc/sys/fs/protected_symlinks"

    def __init__(self, value):
        self.value = value
        self.before = None

    def __enter__(self):
        try:
            with open(self.PATH) as f:
                self.before = f.read().strip()
            with open(self.PATH, "w") as f:
                f.write(str(self.value))
            return self.value
        except OSError:
            return None

    def __exit__(self, *exc):
        if self.before is not None:
            with open(self.PATH, "w") as f:
                f.write(self.before)


def snapshot(*paths):
    """What each path is: a link's target, or a file's bytes, owner and mode;
    None where nothing is."""
    seen = []
    for path in paths:
        if os.path.islink(path):
            seen.append(("link", os.readlink(path), os.lstat(path).st_uid))
        elif os.path.isfile(path):
            seen.append(("file", e2e.read_file(path), identity(path)))
        else:
            seen.append(None)
    return seen


def refused_at_start_and_update(report, program_path, directory, name, watched):
    """Starts root's program in `directory`: the start and 設定更新 must each
    show the create error, and every path in `watched` stay as it was."""
    before = snapshot(*watched)
    listing = {d: entries(d) for d in {os.path.dirname(p) for p in watched}}
    program = e2e.Program(program_path, directory, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    with program:
        app = ax.registered_application(report, program, f"{name}: the program shows itself")
        if not app:
            return
        report.equal(f"{name}: the start shows the create error",
                     poll_equal(lambda: error_boxes(app), [[CANNOT_CREATE]]), [[CANNOT_CREATE]])
        close_box(app)
        if not report.check(f"{name}: the window shows", poll(lambda: ax.shown_window(app)),
                            f"windows: {ax.describe_top_levels(app)}"):
            return
        frame = ax.find(app, name=TITLE)
        tabs = {node.name: node for node in ax.find_all(frame, "page tab")}
        update = ax.find(frame, "push button", "設定更新")
        e2e.click(*ax.centre(tabs["設定"]))
        poll(lambda: ax.showing(update))
        ax.press(update)
        report.equal(f"{name}: 設定更新 shows it again",
                     poll_equal(lambda: error_boxes(app), [[CANNOT_CREATE]]), [[CANNOT_CREATE]])
        close_box(app)
    report.equal(f"{name}: the link and the files stay as they were", snapshot(*watched), before)
    report.equal(f"{name}: nothing is written beside them",
                 {d: entries(d) for d in listing}, listing)


def planted_links(report, program_path):
    if os.geteuid() != 0:
        report.note("not root: the planted-link checks need root to plant another user's link")
        return
    top = tempfile.mkdtemp(prefix="calendar-links-")
    try:
        os.chmod(top, 0o755)
        victim = os.path.join(top, "victim")
        os.mkdir(victim)
        precious = os.path.join(victim, "precious.conf")
        with open(precious, "wb") as f:
            f.write(b"root's own settings\n")
        os.chmod(precious, 0o640)
        for setting in (0, 1):
            with ProtectedSymlinks(setting) as value:
                label = (f"fs.protected_symlinks {value}" if value is not None
                         else "fs.protected_symlinks as it is (cannot be set here)")
                shared = tempfile.mkdtemp(dir=top)
                os.chmod(shared, 0o1777)  # as /tmp
                link = os.path.join(shared, "Calendar.ini")
                for target, what in ((precious, "root's file"), (os.path.join(victim, "new.conf"), "nothing")):
                    os.symlink(target, link)
                    os.lchown(link, NOBODY, NOBODY)
                    refused_at_start_and_update(report, program_path, shared,
                                                f"{label}: a link planted by nobody at {what}", [link, target])
                    os.unlink(link)

        # 41 links on the way, more than the kernel follows: the start once
        # took that for no file at all and wrote the defaults over the end.
        chain = tempfile.mkdtemp(dir=top)
        real = os.path.join(chain, "real")
        os.mkdir(real)
        end = os.path.join(real, "Calendar.ini")
        with open(end, "wb") as f:
            f.write(b"7\r\n1\r\n")
        previous = "real"
        for i in range(1, 41):
            os.symlink(previous, os.path.join(chain, f"l{i}"))
            previous = f"l{i}"
        os.symlink(f"{previous}/Calendar.ini", os.path.join(chain, "Calendar.ini"))
        refused_at_start_and_update(report, program_path, chain,
                                    "a chain of 41 links through directories",
                                    [os.path.join(chain, "Calendar.ini"), end])

        # The user's own links are followed, in their own directory and in a
        # shared one, and stay links.
        own_program = os.path.join(top, "Calendar")
        shutil.copy(program_path, own_program)
        own = tempfile.mkdtemp(dir=top)
        os.chown(own, NOBODY, NOBODY)
        shared = tempfile.mkdtemp(dir=top)
        os.chmod(shared, 0o1777)
        for name, directory in (("nobody's link in its own directory", own),
                                ("nobody's link in a sticky, world-writable directory", shared)):
            target = os.path.join(own, f"settings-{os.path.basename(directory)}.ini")
            with open(target, "wb") as f:
                f.write(OLD)
            os.chown(target, NOBODY, NOBODY)
            link = os.path.join(directory, "Calendar.ini")
            os.symlink(target, link)
            os.lchown(link, NOBODY, NOBODY)
            wrapper = ("setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups")
            with Run(own_program, directory, wrapper, accessible=False) as run:
                if not report.check(f"{name}: the window shows", run.update(), run.why_not()):
                    continue
                report.equal(f"{name}: 設定更新 writes the file it leads to",
                             poll_equal(lambda: e2e.read_file(target), NEW), NEW)
                report.equal(f"{name}: which stays a link", os.path.islink(link) and os.readlink(link), target)
                report.equal(f"{name}: no box", run.box_texts(), None)
    finally:
        shutil.rmtree(top, ignore_errors=True)


def main():
    program_path = sys.argv[1]
    report = Report("saving")
    planted_links(report, program_path)
    failing_saves(report, program_path)
    killed_saves(report, program_path)
    first_start_sync(report, program_path)
    owner_group_and_mode(report, program_path)
    saving_keeps.main(report, program_path)
    report.finish()


if __name__ == "__main__":
    main()
