"""What the documents say of typing into the window, checked as the keys
group presses keys (tests/e2e/keys.py runs these after the key table):

- a first digit typed over the selected base year makes it 2000, and so
  does any other text outside 1900-9999; Up and one digit overwritten change
  it;
- $ and x cannot be typed into a number field, + can (as the sign), and
  hexadecimal pasted ($7C8, 0x7C8) is read; full-width digits pasted
  (１９８５, as an input method types them into other programs) are the
  ASCII digits;
- under LC_TIME=en_US.UTF-8 the grid's header and the date text Return makes
  both take English weekday names.
"""

import os
import subprocess

import ax
import e2e
from e2e import poll, poll_equal
from keys import KeysAgeWindow, open_page, press, start


def typing(report, program_path):
    """What the documents say of typing into the number fields: a first
    digit over the selected base year makes it 2000 (so the year changes by
    Up and Down or by one digit overwritten), and hexadecimal, whose $ and x
    cannot be typed, is taken from a paste."""
    program, window, _ = start(report, program_path, "typing")
    with program:
        if window is None:
            return
        w = KeysAgeWindow(window.app)
        open_page(w, 1)
        e2e.click(*ax.centre(w.base_year))
        poll(lambda: ax.focused(w.base_year))
        press("Ctrl+A")
        press("1")
        report.equal("typing: a first digit over the selected base year makes it 2000",
                     poll_equal(lambda: ax.text(w.base_year), "2000"), "2000")
        press("End")
        press("BackSpace")
        report.equal("typing: and so does any other text outside 1900-9999 (200 after BackSpace)",
                     poll_equal(lambda: ax.text(w.base_year), "2000"), "2000")
        press("Up")
        report.equal("typing: Up on the base year gives 2001", poll_equal(lambda: ax.text(w.base_year), "2001"),
                     "2001")
        press("End")
        e2e.keys("shift+Left")
        press("5")
        report.equal("typing: one digit overwritten (the last one selected, 5 typed) gives 2005",
                     poll_equal(lambda: ax.text(w.base_year), "2005"), "2005")
        w.pick_era("西暦")
        e2e.click(*ax.centre(w.birth_year))
        poll(lambda: ax.focused(w.birth_year))
        press("Ctrl+A")
        before = ax.text(w.birth_year)
        e2e.type_text("$")
        e2e.type_text("x")
        press("Return")  # refused too; its handling shows the keys before it were handled
        report.equal("typing: $ and x cannot be typed into a number field",
                     poll_equal(lambda: ax.text(w.birth_year), before), before)
        press("Ctrl+A")
        for key in "+1992":
            press(key)
        expected = ("+1992", "西暦 1992 年")
        report.equal("typing: + can be typed into a number field, as the sign (+1992 gives 西暦 1992 年)",
                     poll_equal(lambda: (ax.text(w.birth_year), w.western_year.name), expected), expected)
        for pasted, shown, value in (("$7C8", "$7C8", 1992), ("0x7C8", "0x7C8", 1992), ("１９８５", "1985", 1985)):
            owner = offer_clipboard(pasted)
            press("Ctrl+A")
            e2e.keys("ctrl+v")
            expected = (shown, f"西暦 {value} 年")
            report.equal(f"typing: {pasted} pasted into 誕生日 年 is read as {value}",
                         poll_equal(lambda: (ax.text(w.birth_year), w.western_year.name), expected), expected)
            owner.kill()
            owner.wait()


def other_locale_weekday(report, program_path):
    """Under another locale for dates, the grid's header and the date text
    that Return makes both take that locale's weekday names."""
    program, window, _ = start(report, program_path, "LC_TIME=en_US.UTF-8",
                               env={"LC_ALL": None, "LC_TIME": "en_US.UTF-8"})
    with program:
        if window is None:
            return
        today = e2e.today()
        names = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]
        header = [cell.name for cell in ax.children(window.grid)][:7]
        report.equal("LC_TIME=en_US.UTF-8: the grid's header has the English weekday names", header, names)
        open_page(window, 0)
        e2e.click(*ax.centre(window.cell(str(today.day))))
        poll(lambda: ax.focused(window.grid) or any(ax.focused(c) for c in ax.children(window.grid)))
        press("Return")
        text = f"{today.year}年{today.month}月{today.day}日({names[(today.weekday() + 1) % 7]})"
        report.equal("LC_TIME=en_US.UTF-8: and so has the date text",
                     poll_equal(lambda: ax.text(window.edit), text), text)


def offer_clipboard(text):
    """Puts text on the clipboard as another program does, and returns that
    program (xclip, which holds it until it is stopped). Its output goes
    nowhere, so that the group's output ends when the group does; the runner
    ends it too, should the check die."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True)
    pid_file = os.environ.get("E2E_PIDS")
    if pid_file:
        with open(pid_file, "a") as f:
            f.write(f"{owner.pid}\n")
    owner.stdin.write(text.encode())
    owner.stdin.close()
    poll(lambda: e2e.clipboard_text() == text)
    return owner
