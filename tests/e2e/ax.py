"""Reading the program through AT-SPI, as a screen reader does.

Needs the session bus and the accessibility bus that tests/e2e/run starts, and
the program started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
"""

import pyatspi
from gi.repository import Atspi

from e2e import poll, TITLE, WINDOW_TIMEOUT


def application(pid):
    """The program's accessible application object, or None until it has
    registered on the accessibility bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            # Every read goes to the program: the texts under test change
            # while the check runs, and a cached one would hide that.
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def wait_for_application(pid):
    return poll(lambda: application(pid), WINDOW_TIMEOUT)


def registered_application(report, program, check="the program shows itself on the accessibility bus"):
    """Waits for the program's accessible application and reports whether it
    came; returns it, or None."""
    app = wait_for_application(program.pid)
    report.check(check, app, f"not there; its output: {program.output()!r}")
    return app


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def walk(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def role(node):
    return node.getRoleName()


def descendants(node):
    for child in children(node):
        if child is not None:
            yield from walk(child)


def find(root, role_name=None, name=None, where=None):
    """The first node below root (depth first, in the program's order) with
    that role, name and condition, or None."""
    for node in descendants(root):
        if role_name is not None and role(node) != role_name:
            continue
        if name is not None and node.name != name:
            continue
        if where is not None and not where(node):
            continue
        return node
    return None


def find_all(root, role_name):
    return [node for node in descendants(root) if role(node) == role_name]


def shown_window(app):
    """The program's main window while it is showing, or None."""
    frame = find(app, name=TITLE)
    return frame if frame is not None and showing(frame) else None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def extents(node):
    """(x, y, width, height) on the screen."""
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def size(node):
    return extents(node)[2:]


def centre(node):
    x, y, w, h = extents(node)
    return (x + w // 2, y + h // 2)


def text(node):
    """What a text field holds."""
    return node.queryText().getText(0, -1)


def press(node, action="Press"):
    """Runs one of the node's actions, as a screen reader's "activate" does."""
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    raise RuntimeError(f"{role(node)} {node.name!r} has no action {action!r}")


def top_levels(app):
    return [node for node in children(app) if node is not None]


def describe_top_levels(app):
    """The program's top-level windows with the texts they show, for a
    failure message (an error box shows its message as a label)."""
    try:
        return [f"{role(w)} {w.name!r}: " + " / ".join(n.name for n in descendants(w) if role(n) == "label" and n.name)
                for w in top_levels(app)]
    except Exception as error:  # the program may be gone
        return [f"unreadable: {error}"]
