"""What a save keeps of the file it replaces, and a file size limit, checked
with the real program through 設定更新 (pressed with the pointer):
- an access ACL (root:users 0600 with u:nobody:rw) reads the same with
  getfacl after the save, and nobody can still read the file; a
  directory's default ACL does not reach a file that had none; a user.*
  attribute reads the same with getfattr;
- a second name of the file (a hard link in backup/) holds the new text
  too, and the file keeps its inode and its two links;
- a Calendar.ini bind-mounted from another directory (mount --bind, undone
  after) is saved without a box, the file mounted there holding the new text;
- under prlimit --fsize=5, with SIGXFSZ left as the shell leaves it: a first
  start shows the write error box, leaves no file and then shows its window; at
  設定更新 the box, the old file byte for byte and nothing beside it, and the
  window goes on.

usage: called by saving.py (root, with getfacl, setfacl, getfattr, setfattr,
       setpriv, prlimit and mount on the PATH)
"""

import os
import shutil
import subprocess
import tempfile
import time

import e2e
from e2e import poll, poll_equal
from failures import close_box
import ax
from saving_run import NEW, NOBODY, OLD, WRITE_ERROR, Run, entries, leftovers

AS_NOBODY = ("setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups")


def tool(*args):
    """Runs a file tool; its standard output, or its error as text."""
    result = subprocess.run(args, capture_output=True, timeout=20)
    if result.returncode != 0:
        return f"{args[0]} failed: {result.stderr.decode(errors='replace').strip()}"
    return result.stdout.decode(errors="replace")


def nobody_may_append(path):
    return subprocess.run([*AS_NOBODY, "sh", "-c", 'echo x >> "$0"', path],
                          capture_output=True, timeout=20).returncode == 0


def acl(path):
    """The file's ACL as getfacl shows it (numeric ids, no header)."""
    return tool("getfacl", "--omit-header", "--numeric", path)


def saved(report, program_path, directory, name, settings=None):
    """Starts the program in `directory`, presses 左上 and 設定更新, and waits
    for `settings` (by default the directory's Calendar.ini) to hold the new
    text; checks that no box shows. Returns whether it was saved."""
    settings = settings or os.path.join(directory, "Calendar.ini")
    with Run(program_path, directory) as run:
        if not report.check(f"{name}: the window shows", run.update(), run.why_not()):
            return False
        ok = report.equal(f"{name}: saved", poll_equal(lambda: e2e.read_file(settings), NEW), NEW)
        time.sleep(0.3)
        report.equal(f"{name}: no box", run.box_texts(), None)
        return ok


def open_to_nobody(top):
    """A new directory under `top` (0755) that nobody may enter."""
    directory = tempfile.mkdtemp(dir=top)
    os.chmod(directory, 0o755)
    return directory


def acls_and_attributes(report, program_path, top):
    name = "ACL u:nobody:rw on root:users 0600"
    directory = open_to_nobody(top)
    settings = os.path.join(directory, "Calendar.ini")
    with open(settings, "wb") as f:
        f.write(OLD)
    os.chown(settings, 0, 100)  # users
    os.chmod(settings, 0o600)
    report.equal(f"{name}: setfacl", tool("setfacl", "-m", f"u:{NOBODY}:rw", settings), "")
    report.equal(f"{name}: setfattr", tool("setfattr", "-n", "user.origin", "-v", "by hand", settings), "")
    before = acl(settings)
    mode = os.stat(settings).st_mode
    if saved(report, program_path, directory, name):
        report.equal(f"{name}: getfacl shows the same ACL", acl(settings), before)
        report.equal(f"{name}: the same mode (the group bits are the mask)",
                     oct(os.stat(settings).st_mode), oct(mode))
        report.equal(f"{name}: nobody, whom the ACL allows, reads it",
                     tool(*AS_NOBODY, "cat", settings), NEW.decode())
        report.equal(f"{name}: getfattr shows user.origin",
                     tool("getfattr", "--only-values", "-n", "user.origin", settings), "by hand")

    name = "a directory with a default ACL, a file without one"
    directory = open_to_nobody(top)
    settings = os.path.join(directory, "Calendar.ini")
    with open(settings, "wb") as f:
        f.write(OLD)
    os.chmod(settings, 0o640)
    report.equal(f"{name}: setfacl -d", tool("setfacl", "-d", "-m", f"u:{NOBODY}:rwx", directory), "")
    before = acl(settings)
    if saved(report, program_path, directory, name):
        report.equal(f"{name}: getfacl shows the file's own entries, not the directory's",
                     acl(settings), before)
        report.equal(f"{name}: nobody still may not write it", nobody_may_append(settings), False)


def hard_link(report, program_path, top):
    name = "a second name in backup/"
    directory = open_to_nobody(top)
    settings = os.path.join(directory, "Calendar.ini")
    with open(settings, "wb") as f:
        f.write(OLD)
    os.mkdir(os.path.join(directory, "backup"))
    backup = os.path.join(directory, "backup", "Calendar.ini")
    os.link(settings, backup)
    inode = os.stat(settings).st_ino
    if saved(report, program_path, directory, name):
        report.equal(f"{name}: the second name holds the new text", e2e.read_file(backup), NEW)
        report.equal(f"{name}: the same file, with its two names",
                     (os.stat(settings).st_ino, os.stat(settings).st_nlink), (inode, 2))
        report.equal(f"{name}: nothing beside it", entries(directory), ["Calendar.ini", "backup"])


def bind_mount(report, program_path, top):
    name = "a bind-mounted Calendar.ini"
    directory = open_to_nobody(top)
    elsewhere = open_to_nobody(top)
    source = os.path.join(elsewhere, "settings.ini")
    with open(source, "wb") as f:
        f.write(OLD)
    settings = os.path.join(directory, "Calendar.ini")
    open(settings, "wb").close()
    mounted = subprocess.run(["mount", "--bind", source, settings], capture_output=True, text=True)
    if mounted.returncode != 0:
        report.check(f"{name}: mount --bind", False, mounted.stderr.strip())
        return
    try:
        if saved(report, program_path, directory, name):
            report.equal(f"{name}: the mounted file holds the new text", e2e.read_file(source), NEW)
            report.equal(f"{name}: nothing beside it", entries(directory), ["Calendar.ini"])
    finally:
        subprocess.run(["umount", settings], capture_output=True)
    report.equal(f"{name}: nothing beside the mounted file", entries(elsewhere), ["settings.ini"])


def file_size_limit(report, program_path):
    capped = ("prlimit", "--fsize=5")
    # As for any first start that cannot write the file, the box comes before
    # the window, which shows once it is closed.
    name = "first start under prlimit --fsize=5"
    directory = e2e.fresh_directory("saving")
    with Run(program_path, directory, capped) as run:
        report.equal(f"{name}: the write error box", poll_equal(run.box_texts, [WRITE_ERROR]),
                     [WRITE_ERROR])
        report.equal(f"{name}: no file is left", entries(directory), [])
        app = ax.application(run.program_pid()) if run.program_pid() else None
        if app:
            close_box(app)
        report.check(f"{name}: then the window shows", run.window(), run.why_not())

    name = "設定更新 under prlimit --fsize=5"
    directory = e2e.fresh_directory("saving", OLD)
    settings = os.path.join(directory, "Calendar.ini")
    with Run(program_path, directory, capped) as run:
        if not report.check(f"{name}: the window shows", run.update(), run.why_not()):
            return
        report.equal(f"{name}: the write error box", poll_equal(run.box_texts, [WRITE_ERROR]),
                     [WRITE_ERROR])
        report.equal(f"{name}: the old file keeps every byte", e2e.read_file(settings), OLD)
        report.equal(f"{name}: no new file is left", leftovers(directory), [])
        app = ax.application(run.program_pid()) if run.program_pid() else None
        if app:
            close_box(app)
        report.check(f"{name}: the window goes on", poll(lambda: run.process.alive() and run.window()),
                     run.why_not())


def main(report, program_path):
    file_size_limit(report, program_path)
    if os.geteuid() != 0:
        report.note("not root: the ACL, link and mount checks need root")
        return
    top = tempfile.mkdtemp(prefix="calendar-keeps-")
    try:
        os.chmod(top, 0o755)
        acls_and_attributes(report, program_path, top)
        hard_link(report, program_path, top)
        bind_mount(report, program_path, top)
    finally:
        shutil.rmtree(top, ignore_errors=True)
