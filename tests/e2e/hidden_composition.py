"""A composition the user no longer sees, in the number fields of the age
page, typed through a real input method (input_method.py runs these, as
"nobody", with fcitx5 and with IBus, each with mozc):

- under both: 5 composed over the selected 12 of 誕生日 月, then the field's
  up arrow: the step ends the composition (13 gives 1), and Return then
  types nothing (it once typed the hidden 5 over the step's result: fcitx5
  kept the composition open); the same over 2000 in 誕生日 年 gives 2001, and
  2001 it stays (once 20015);
- under IBus (GNOME's input method framework): Escape, then Tab to 誕生日
  日: the cancelled 5 is not typed when the focus moves (IBus's Qt plugin
  commits the preedit Escape only hid; 12 once became 5); and a click into
  誕生日 日 (26) during a composition types the 5 into 誕生日 月 alone (IBus
  once repeated the commit into the clicked field: 265, reset to 1).
"""

import os
import subprocess
import time

import ax
import e2e
from e2e import poll, poll_equal

# mozc under IBus starts in its direct mode unless told otherwise; the
# engine list is the one ibus-mozc ships.
MOZC_IBUS_CONFIG = """engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
"""
SETTLE = 0.5  # seconds for keys to pass through the input method when nothing shows them
# field, its start, the digit composed over it, the up arrow's result
ARROW_CASES = [("誕生日 月", "12", "5", "1"), ("誕生日 年", "2000", "5", "2001")]


class IBus:
    """ibus-daemon with mozc for "nobody" (input_method.Nobody), on its
    session bus; its socket's address goes into nobody's configuration
    folder, where Qt's IBus plugin looks for it."""

    def __init__(self, nobody):
        self.nobody = nobody
        if not os.path.isdir(os.path.join(nobody.top, "home/.config/mozc")):  # fcitx5's mozc may have made it
            nobody.make("home/.config/mozc", 0o755)
        nobody.write("home/.config/mozc/ibus_config.textproto", MOZC_IBUS_CONFIG)
        self.daemon = nobody.start("ibus-daemon", ["--panel=disable", "--emoji-extension=disable",
                                                   "--config=disable", "--cache=none"])

    def engine(self, *name):
        """`ibus engine` as nobody: the global engine, or with a name, sets it
        (its status says whether an input context had it, which none has
        yet)."""
        env = dict(os.environ, **{k: v for k, v in self.nobody.env.items() if v is not None})
        result = subprocess.run([*self.nobody.wrapper(), "ibus", "engine", *name], capture_output=True, timeout=20,
                                env=env, stdin=subprocess.DEVNULL)
        return result.stdout.decode().strip()

    def ready(self):
        """Whether the daemon came up with mozc as its global engine."""
        return poll(lambda: self.engine("mozc-jp") is not None and self.engine() == "mozc-jp", e2e.WINDOW_TIMEOUT)

    def stop(self):
        self.daemon.stop()


def up_arrow(field):
    """The screen point of a number field's up arrow: right of its edit,
    in the upper half."""
    x, y, w, h = ax.extents(field)
    return (x + w + 7, y + h // 4)


def composed_fill(field, start):
    """Under an input method that is always on: the field holds `start`
    (composed and committed), wholly selected, the focus in it."""
    e2e.click(*ax.centre(field))
    poll(lambda: ax.focused(field))
    e2e.keys("ctrl+a", *start)
    time.sleep(SETTLE)
    e2e.keys("Return")
    poll_equal(lambda: ax.text(field), start)
    e2e.keys("ctrl+a")
    poll_equal(lambda: ax.text(field), start)


def compose(field, digit):
    """Types a digit through the input method over the field's selection and
    waits for the preedit (the field's own text is then empty)."""
    e2e.keys(digit)
    poll(lambda: ax.text(field) == "")
    time.sleep(SETTLE)


def arrow(report, what, fields, fill):
    """A digit composed over a field's selection, then its up arrow, then
    Return. `fill(field, start)` leaves the field selected with the input
    method on."""
    for name, start, digit, stepped in ARROW_CASES:
        field = fields[name]
        fill(field, start)
        compose(field, digit)
        e2e.click(*up_arrow(field))
        poll(lambda: ax.text(field) != "")
        time.sleep(SETTLE)
        stepped_shown = ax.text(field)
        e2e.keys("Return")
        time.sleep(SETTLE)
        report.equal(f"{what}: {digit} composed over the selected {start} in {name}, then its up arrow and "
                     f"Return: the step ends the composition ({stepped}), and Return types nothing",
                     (stepped_shown, ax.text(field)), (stepped, stepped))
        e2e.keys("Escape")


def ibus_focus_moves(report, fields):
    """Under IBus: a composition cancelled by Escape, then Tab; a composition
    left by a click into the next field."""
    month, day = fields["誕生日 月"], fields["誕生日 日"]
    composed_fill(day, "26")
    composed_fill(month, "12")
    compose(month, "5")
    e2e.keys("Escape")
    poll_equal(lambda: ax.text(month), "12")
    e2e.keys("Tab")
    poll(lambda: ax.focused(day))
    time.sleep(SETTLE)
    report.equal("IBus: 5 composed over the selected 12 in 誕生日 月, Escape, then Tab: the cancelled 5 is "
                 "typed nowhere (誕生日 月 12, 日 26)", (ax.text(month), ax.text(day)), ("12", "26"))

    composed_fill(day, "26")
    composed_fill(month, "12")
    compose(month, "5")
    e2e.click(*ax.centre(day))
    poll(lambda: ax.focused(day))
    time.sleep(SETTLE)
    report.equal("IBus: 5 composed over the selected 12 in 誕生日 月, then a click into 誕生日 日 (26): "
                 "the 5 is typed where it was composed alone (月 5, 日 26)", (ax.text(month), ax.text(day)),
                 ("5", "26"))
