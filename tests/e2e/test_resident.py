#!/usr/bin/python3
"""End-to-end tests of the resident program on a private X desktop, driven as a user would:
clipboard owners, titled windows, the hot key, tray clicks and the keyboard. Judged by the
bytes in the category files and by which windows are shown.

Usage: test_resident.py TEST PROGRAM   (PROGRAM: the built snipcase)
Exit 0 pass, 1 fail, 77 skipped (a desktop tool is missing).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

REGISTRATION = "Snipcase - メモの登録"
CONTINUOUS_DIALOG = "Snipcase - 連続メモ開始"
HEADER = re.compile(rb"!HEaDER \d\d/\d\d/\d\d\t\d\d:\d\d:\d\d\t")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Installation:
    """A copy of the program in a directory of its own, with Logs/ and a settings file.
    The copy gets a name of its own so that its single-instance guard and its window class
    never meet a copy the user runs."""

    def __init__(self, program, categories=(), settings=""):
        self.dir = tempfile.mkdtemp(prefix="snipcase-resident-")
        self.name = "snipcase_e2e_%d" % os.getpid()
        self.program = os.path.join(self.dir, self.name)
        shutil.copy2(program, self.program)
        self.logs = os.path.join(self.dir, "Logs")
        os.mkdir(self.logs)
        for name in categories:
            open(self.category(name), "wb").close()
        if settings:
            with open(self.program + ".ini", "wb") as f:
                f.write(settings.encode("ascii"))

    def category(self, name):
        return os.path.join(self.logs, name + ".Log")

    def read(self, name):
        with open(self.category(name), "rb") as f:
            return f.read()

    def records(self, name):
        """The records of a category file, each from its header line to the next one."""
        data = self.read(name)
        starts = [m.start() for m in HEADER.finditer(data)]
        return [data[s:e] for s, e in zip(starts, starts[1:] + [len(data)])]

    def settings(self):
        with open(self.program + ".ini", "rb") as f:
            return f.read()

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def start(desk, inst):
    proc = desk.spawn([inst.program], name="snipcase")
    desk.wait_for(lambda: desk.tray_icon(inst.name), "the tray icon")
    return proc


def body_of(record):
    return record.split(b"\r\n", 1)[1]


def expect_record(record, subject, window, url, body):
    expect(HEADER.match(record), "no header: %r" % record)
    fields = record.split(b"\r\n", 1)[0].split(b"\t")
    expect(fields[2:] == [subject, window, url], "header fields %r" % fields)
    expect(body_of(record) == body, "body %r" % body_of(record))


def registration_shown(desk):
    return desk.window_visible("^" + REGISTRATION + "$")


def wait_registration_active(desk, what):
    """Waits until the registration window is shown and has the focus: keys typed before the
    window manager gave it the focus would go to another window."""
    window = desk.wait_for(lambda: desk.find_windows(name="^" + REGISTRATION + "$"), what)[0]
    desk.wait_for(lambda: desk.active_window() == window, what + " to have the focus")
    return window


def wait_hidden(desk, what):
    desk.wait_for(lambda: not registration_shown(desk), what)


def test_hotkey_record(desk, program):
    inst = Installation(program, ["memo"], "[Options]\r\nHotKeyEnabled=1\r\n")
    try:
        start(desk, inst)
        desk.open_titled_window("Example Page")
        desk.set_clipboard("line one\nline \u8868 two", url="https://example.org/page?q=1")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window")
        desk.type_text("subj")
        desk.press_key("Return")
        wait_hidden(desk, "the window to hide after OK")
        desk.wait_for(lambda: inst.records("memo"), "the record")
        records = inst.records("memo")
        expect(len(records) == 1, "%d records" % len(records))
        expect_record(records[0], b"subj", b"Example Page", b"https://example.org/page?q=1",
                      b"line one\r\nline \x95\x5c two\r\n\r\n")
    finally:
        inst.remove()


def test_tray_click(desk, program):
    inst = Installation(program, ["memo"])
    try:
        proc = start(desk, inst)
        desk.open_titled_window("Source")
        desk.set_clipboard("tray text")
        desk.click_tray_icon(inst.name)
        desk.wait_for(lambda: registration_shown(desk), "the registration window")
        # While it is shown, clicks are ignored: they would refill it with the new text.
        desk.set_clipboard("newer text")
        desk.click_tray_icon(inst.name)
        desk.click_tray_icon(inst.name)
        expect(len(desk.find_windows(name="^" + REGISTRATION + "$")) == 1, "window count")
        window = desk.find_windows(name="^" + REGISTRATION + "$")[0]
        desk.activate_window(window)
        desk.press_key("Return")
        wait_hidden(desk, "the window to hide after OK")
        desk.wait_for(lambda: inst.records("memo"), "the record")
        expect(body_of(inst.records("memo")[0]) == b"tray text\r\n\r\n",
               "stored %r" % inst.records("memo")[0])
        # Alt+F4 hides the window like Cancel; the program stays and serves clicks again.
        desk.click_tray_icon(inst.name)
        wait_registration_active(desk, "the registration window again")
        desk.press_key("alt+F4")
        wait_hidden(desk, "the window to hide on Alt+F4")
        expect(proc.poll() is None, "the program ended on Alt+F4")
        desk.click_tray_icon(inst.name)
        desk.wait_for(lambda: registration_shown(desk), "the window after Alt+F4")
        expect(len(inst.records("memo")) == 1, "Alt+F4 stored a memo")
    finally:
        inst.remove()


def test_second_start(desk, program):
    """A later start asks the running copy to come forward as the hot key would: with its
    icon in the tray and text on the clipboard, the registration window opens, and only
    once however often the program is started."""
    inst = Installation(program, ["memo"])
    try:
        first = start(desk, inst)
        desk.set_clipboard("started again")
        for attempt in ("second", "third"):
            result = desk.run([inst.program], timeout=20)
            expect(result.returncode == 0, "%s start: exit code %d" % (attempt, result.returncode))
            expect(result.stdout == "" and result.stderr == "",
                   "%s start said %r %r" % (attempt, result.stdout, result.stderr))
            desk.wait_for(lambda: registration_shown(desk),
                          "the registration window after the %s start" % attempt)
            windows = desk.find_windows(name="^" + REGISTRATION + "$")
            expect(len(windows) == 1, "%d registration windows after the %s start"
                   % (len(windows), attempt))
        expect(first.poll() is None, "the first copy ended")
        expect(len(desk.find_windows(classname=inst.name)) >= 1, "the first copy's icon is gone")
        desk.activate_window(windows[0])
        desk.press_key("Return")
        desk.wait_for(lambda: inst.records("memo"), "the record")
        expect(body_of(inst.records("memo")[0]) == b"started again\r\n\r\n",
               "stored %r" % inst.records("memo"))
    finally:
        inst.remove()


def open_resident_menu_item(desk, inst, accelerator):
    """Opens the resident menu with the right button and picks the item by its access key."""
    desk.open_tray_menu(inst.name)
    desk.press_key(accelerator)


def test_continuous(desk, program):
    inst = Installation(program, ["alpha", "beta"], "[Files]\r\nLastName=beta\r\n")
    try:
        start(desk, inst)
        open_resident_menu_item(desk, inst, "a")
        desk.wait_for(lambda: desk.window_visible("^" + CONTINUOUS_DIALOG + "$"),
                      "the continuous memo dialog")
        desk.press_key("alt+s")
        desk.type_text("auto")
        desk.press_key("Return")
        desk.wait_for(lambda: not desk.window_visible("^" + CONTINUOUS_DIALOG + "$"),
                      "the dialog to close")
        desk.open_titled_window("Copy Source")
        expected = []
        for text in ("A", "B", "A", "A", "C"):
            desk.set_clipboard(text)
            if not expected or expected[-1] != text:
                expected.append(text)
            desk.wait_for(lambda: len(inst.records("beta")) >= len(expected),
                          "record %d (%s)" % (len(expected), text))
        records = inst.records("beta")
        expect([body_of(r) for r in records] == [t.encode() + b"\r\n\r\n" for t in expected],
               "stored %r" % records)
        for record in records:
            expect_record(record, b"auto", b"Copy Source", b"", body_of(record))
        expect(inst.read("alpha") == b"", "alpha written")
        expect(not registration_shown(desk), "the registration window came up")
    finally:
        inst.remove()


def test_exit_lastname(desk, program):
    inst = Installation(program, ["alpha", "beta"], "[Options]\r\nHotKeyEnabled=1\r\n")
    try:
        proc = start(desk, inst)
        desk.set_clipboard("choose")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window")
        desk.press_key("alt+c")
        desk.press_key("Down")  # alpha -> beta
        desk.press_key("Escape")
        wait_hidden(desk, "the window to hide on Escape")
        open_resident_menu_item(desk, inst, "x")
        expect(proc.wait(timeout=20) == 0, "exit code %s" % proc.returncode)
        expect(b"LastName=beta" in inst.settings(), "settings %r" % inst.settings())

        start(desk, inst)
        desk.set_clipboard("after restart")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window")
        desk.press_key("Return")
        desk.wait_for(lambda: inst.records("beta"), "the record in beta")
        expect(inst.read("alpha") == b"", "alpha written")
        expect(body_of(inst.records("beta")[0]) == b"after restart\r\n\r\n", "body")
    finally:
        inst.remove()


TESTS = {
    "hotkey_record": test_hotkey_record,
    "tray_click": test_tray_click,
    "second_start": test_second_start,
    "continuous": test_continuous,
    "exit_lastname": test_exit_lastname,
}


def main():
    name, program = sys.argv[1], os.path.abspath(sys.argv[2])
    missing = harness.missing_desktop_tool()
    if missing:
        print("skipped: %s is not installed" % missing)
        return 77
    try:
        with harness.Desktop() as desk:
            TESTS[name](desk, program)
    except (AssertionError, TimeoutError, subprocess.TimeoutExpired) as failure:
        print("FAIL %s: %s" % (name, failure))
        return 1
    print("PASS", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
