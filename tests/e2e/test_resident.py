#!/usr/bin/python3
"""End-to-end tests of the resident program on a private X desktop, driven as a user would:
clipboard owners, titled windows, the hot key, tray clicks and the keyboard. Judged by the
bytes in the category files and by which windows are shown.

Usage: test_resident.py TEST PROGRAM   (PROGRAM: the built snipcase)
Exit 0 pass, 1 fail, 77 skipped (a desktop tool is missing).
"""
import os
import re
import subprocess
import sys

from Xlib import X, display
from Xlib.ext import ge, xinput
from Xlib.protocol import rq

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

REGISTRATION = "Snipcase - メモの登録"
CONTINUOUS_DIALOG = "Snipcase - 連続メモ開始"
HEADER = re.compile(rb"!HEaDER \d\d/\d\d/\d\d\t\d\d:\d\d:\d\d\t")


expect = harness.expect


def installation(program, categories, settings=""):
    """A copy of the program whose Logs/ holds one empty file per category name."""
    return harness.Installation(program, {name + ".Log": b"" for name in categories}, settings)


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
    inst = installation(program, ["memo"], "[Options]\r\nHotKeyEnabled=1\r\n")
    try:
        inst.start(desk)
        desk.open_titled_window("Example Page")
        desk.set_clipboard("line one\nline \u8868 two", url="https://example.org/page?q=1")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window")
        desk.type_text("subj")
        desk.press_key("Return")
        wait_hidden(desk, "the window to hide after OK")
        desk.wait_for(lambda: inst.records("memo.Log"), "the record")
        records = inst.records("memo.Log")
        expect(len(records) == 1, "%d records" % len(records))
        expect_record(records[0], b"subj", b"Example Page", b"https://example.org/page?q=1",
                      b"line one\r\nline \x95\x5c two\r\n\r\n")
    finally:
        inst.remove()


def test_junk_text(desk, program):
    """Bytes that are not UTF-8 and NULs on the clipboard, offered as UTF-8 text: OK stores
    each malformed sequence as one "?" and the NULs as they are; the program lives on."""
    inst = installation(program, ["memo"], "[Options]\r\nHotKeyEnabled=1\r\n")
    try:
        proc = inst.start(desk)
        desk.open_titled_window("Junk")
        desk.set_clipboard(b"a\x00b\xff\xfe c\r\n\x00\xe8\xa1\xa8\n\xc3(\xe3\x81")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window")
        desk.press_key("Return")
        wait_hidden(desk, "the window to hide after OK")
        desk.wait_for(lambda: inst.records("memo.Log"), "the record")
        expect(body_of(inst.records("memo.Log")[0]) ==
               b"a\x00b?? c\r\n\x00\x95\x5c\r\n?(?\r\n\r\n",
               "stored %r" % inst.records("memo.Log")[0])
        expect(proc.poll() is None, "the program ended")
    finally:
        inst.remove()


def test_locked_file(desk, program):
    """While another process holds the category file's lock, OK reports the file's I/O error
    and the window stays with its text; once the lock is gone a second OK stores the memo
    once."""
    inst = installation(program, ["memo"], "[Options]\r\nHotKeyEnabled=1\r\n")
    holder = None
    try:
        inst.start(desk)
        desk.open_titled_window("Locked")
        desk.set_clipboard("kept text")
        # flock(1) takes the same lock the program takes and holds it until cat ends.
        holder = desk.spawn(["flock", "--exclusive", inst.path("memo.Log"), "sh", "-c",
                             "echo locked; exec cat"], name="flock")
        expect(harness.read_line(holder, "the lock") == "locked", "flock did not lock")
        desk.press_key("ctrl+alt+c")
        window = wait_registration_active(desk, "the registration window")
        desk.type_text("subj")
        desk.press_key("Return")
        box = desk.wait_for(lambda: desk.find_windows(name="^Snipcase$"), "the error message")
        expect(registration_shown(desk), "the window hid after the failed OK")
        expect(inst.read("memo.Log") == b"", "written while locked: %r" % inst.read("memo.Log"))
        desk.activate_window(box[0])
        desk.press_key("Return")
        desk.wait_for(lambda: not desk.find_windows(name="^Snipcase$"), "the message to close")
        harness.stop_process(holder)
        holder = None
        expect(registration_shown(desk), "the window hid with the message")
        desk.activate_window(window)
        desk.press_key("Return")
        wait_hidden(desk, "the window to hide after the second OK")
        records = inst.records("memo.Log")
        expect(len(records) == 1, "%d records" % len(records))
        expect_record(records[0], b"subj", b"Locked", b"", b"kept text\r\n\r\n")
    finally:
        if holder is not None:
            harness.stop_process(holder)
        inst.remove()


def test_tray_click(desk, program):
    inst = installation(program, ["memo"])
    try:
        proc = inst.start(desk)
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
        desk.wait_for(lambda: inst.records("memo.Log"), "the record")
        expect(body_of(inst.records("memo.Log")[0]) == b"tray text\r\n\r\n",
               "stored %r" % inst.records("memo.Log")[0])
        # Alt+F4 hides the window like Cancel; the program stays and serves clicks again.
        desk.click_tray_icon(inst.name)
        wait_registration_active(desk, "the registration window again")
        desk.press_key("alt+F4")
        wait_hidden(desk, "the window to hide on Alt+F4")
        expect(proc.poll() is None, "the program ended on Alt+F4")
        desk.click_tray_icon(inst.name)
        desk.wait_for(lambda: registration_shown(desk), "the window after Alt+F4")
        expect(len(inst.records("memo.Log")) == 1, "Alt+F4 stored a memo")
    finally:
        inst.remove()


class DesktopWatch:
    """A second connection that sees, as a window manager would, every key press with its
    server time (XInput 2 raw events come whatever grab is active) and every _NET_ACTIVE_WINDOW
    request a program sends to the root window."""

    RAW_KEY = rq.Struct(xinput.DEVICEID("deviceid"), rq.Card32("time"), rq.Card32("detail"))

    def __init__(self, desk):
        self.x = display.Display(desk.display_name)
        self.x.xinput_query_version()
        opcode = self.x.query_extension("XInputExtension").major_opcode
        self.x.ge_add_event_data(opcode, xinput.RawKeyPress, self.RAW_KEY)
        root = self.x.screen().root
        root.xinput_select_events([(xinput.AllMasterDevices, xinput.RawKeyPressMask)])
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.active_window = self.x.intern_atom("_NET_ACTIVE_WINDOW")
        self.x.sync()
        self.presses = []    # (keycode, time)
        self.requests = []   # (window, source indication, time)

    def poll(self):
        while self.x.pending_events():
            e = self.x.next_event()
            if e.type == ge.GenericEventCode and e.evtype == xinput.RawKeyPress:
                self.presses.append((e.data.detail, e.data.time))
            elif e.type == X.ClientMessage and e.client_type == self.active_window:
                source, time = e.data[1][0], e.data[1][1]
                self.requests.append((e.window.id, source, time))

    def press_time(self, keysym):
        """Server time of the last press of keysym's key seen so far, or None."""
        self.poll()
        keycode = self.x.keysym_to_keycode(keysym)
        times = [t for code, t in self.presses if code == keycode]
        return times[-1] if times else None

    def property(self, window, name):
        prop = self.x.create_resource_object("window", window).get_full_property(
            self.x.intern_atom(name), X.AnyPropertyType)
        return list(prop.value) if prop is not None else None

    def atom_names(self, window, name):
        return [self.x.get_atom_name(a) for a in self.property(window, name) or []]

    def close(self):
        self.x.close()


MOTIF_RESIZE, MOTIF_MAXIMIZE = 0x02, 0x10
OFFERS_RESIZING = {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                   "_NET_WM_ACTION_MAXIMIZE_VERT"}


def check_registration_window(desk, program):
    """The hot key gives the registration window the focus even after the user typed into
    another window: its request to the window manager comes as the user's (source indication
    2) with the press's server time. Its title is exactly its caption, and the window manager
    is offered no way to resize or maximise the fixed-size window."""
    inst = installation(program, ["memo"], "[Options]\r\nHotKeyEnabled=1\r\n")
    watch = DesktopWatch(desk)
    try:
        inst.start(desk)
        desk.open_titled_window("Busy Editor")
        desk.set_clipboard("focused text")
        desk.type_text("typing")  # the editor notes the time of each key as its user time
        desk.press_key("ctrl+alt+c")
        window = wait_registration_active(desk, "the registration window")
        press = desk.wait_for(lambda: watch.press_time(ord("c")), "the press of c")
        desk.wait_for(lambda: (watch.poll(), [r for r in watch.requests if r[0] == window])[1],
                      "the registration window's activation request")
        mine = [r for r in watch.requests if r[0] == window]
        expect((window, 2, press) in mine,
               "no request with source 2 and the press time %d: %r" % (press, mine))
        time_window = (watch.property(window, "_NET_WM_USER_TIME_WINDOW") or [window])[0]
        expect(watch.property(time_window, "_NET_WM_USER_TIME") == [press],
               "user time %r, press %d" % (watch.property(time_window, "_NET_WM_USER_TIME"),
                                            press))

        name = watch.property(window, "_NET_WM_NAME")
        expect(bytes(name).decode() == REGISTRATION, "_NET_WM_NAME %r" % bytes(name).decode())
        hints = watch.x.create_resource_object("window", window).get_wm_normal_hints()
        expect((hints.min_width, hints.min_height) == (hints.max_width, hints.max_height)
               == (483, 323), "size hints %r" % hints)
        offered = set(watch.atom_names(window, "_NET_WM_ALLOWED_ACTIONS"))
        expect(not offered & OFFERS_RESIZING, "offered %r" % sorted(offered & OFFERS_RESIZING))
        motif = watch.property(window, "_MOTIF_WM_HINTS")
        expect(motif and motif[0] & 1 and not motif[1] & (MOTIF_RESIZE | MOTIF_MAXIMIZE),
               "Motif hints offer resizing: %r" % motif)

        desk.type_text("focus")  # lands in the subject only with the focus
        desk.press_key("Return")
        wait_hidden(desk, "the window to hide after OK")
        desk.wait_for(lambda: inst.records("memo.Log"), "the record")
        expect_record(inst.records("memo.Log")[0], b"focus", b"Busy Editor", b"",
                      b"focused text\r\n\r\n")
    finally:
        watch.close()
        inst.remove()


def test_registration_window(desk, program):
    check_registration_window(desk, program)


def test_second_start(desk, program):
    """A later start asks the running copy to come forward as the hot key would: with its
    icon in the tray and text on the clipboard, the registration window opens, and only
    once however often the program is started."""
    inst = installation(program, ["memo"])
    try:
        first = inst.start(desk)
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
        desk.wait_for(lambda: inst.records("memo.Log"), "the record")
        expect(body_of(inst.records("memo.Log")[0]) == b"started again\r\n\r\n",
               "stored %r" % inst.records("memo.Log"))
    finally:
        inst.remove()


def test_register(desk, program):
    """snipcase --register, the command a desktop shortcut runs: with no copy running it starts
    one that opens the registration window at once, with the focus; a later --register asks the
    running copy to do it again and ends quietly. No hot key is set up."""
    inst = installation(program, ["memo"])
    try:
        _, source = desk.open_titled_window("Shortcut Source")
        desk.set_clipboard("first by shortcut")
        first = desk.spawn([inst.program, "--register"], name=inst.name)
        wait_registration_active(desk, "the registration window of the new copy")
        desk.type_text("one")
        desk.press_key("Return")
        wait_hidden(desk, "the window to hide after OK")
        desk.wait_for(lambda: inst.records("memo.Log"), "the first record")

        desk.activate_window(source)
        desk.set_clipboard("second by shortcut")
        result = desk.run([inst.program, "--register"], timeout=20)
        expect(result.returncode == 0 and result.stdout == "" and result.stderr == "",
               "the later start: %d %r %r" % (result.returncode, result.stdout, result.stderr))
        wait_registration_active(desk, "the registration window of the running copy")
        desk.type_text("two")
        desk.press_key("Return")
        desk.wait_for(lambda: len(inst.records("memo.Log")) == 2, "the second record")
        records = inst.records("memo.Log")
        expect_record(records[0], b"one", b"Shortcut Source", b"", b"first by shortcut\r\n\r\n")
        expect_record(records[1], b"two", b"Shortcut Source", b"", b"second by shortcut\r\n\r\n")
        expect(first.poll() is None, "the first copy ended")
    finally:
        inst.remove()


def portal_lines(portal, until):
    """The fake portal's lines up to and including the first one that starts with until."""
    lines = []
    while not lines or not lines[-1].startswith(until):
        lines.append(harness.read_line(portal, "the fake portal's " + until))
    return lines


def test_portal_hotkey(desk, program):
    """In a Wayland session the hot key goes to the desktop portal's global shortcuts when they
    are offered (here a fake portal that registers in BindShortcuts, as Plasma 6 does): the
    shortcut is bound once with the settings' combination, a press opens the registration window
    with the focus, and the next start does not bind again."""
    desk.start_session_bus()
    portal = desk.spawn([harness.PYTHON, os.path.join(harness.HERE, "fake_portal.py")],
                        name="fake_portal")
    expect(harness.read_line(portal, "the fake portal") == "ready", "the fake portal did not start")
    desk.env.update(XDG_SESSION_TYPE="wayland",
                    XDG_STATE_HOME=os.path.join(desk.runtime_dir, "state"))
    inst = installation(program, ["memo"], "[Options]\r\nHotKeyEnabled=1\r\n")
    try:
        for run in ("first", "second"):
            proc = inst.start(desk)
            lines = portal_lines(portal, "create")
            expect(lines[-1] == "create 1", "%s start: %r" % (run, lines))
            desk.open_titled_window("Portal Source")
            desk.set_clipboard("by the portal's key, " + run)
            portal.stdin.write("press register\n")
            lines += portal_lines(portal, "done press")
            wait_registration_active(desk, "the registration window on the %s start" % run)
            desk.type_text(run)
            desk.press_key("Return")
            desk.wait_for(lambda: len(inst.records("memo.Log")) == (1 if run == "first" else 2),
                          "the %s record" % run)
            harness.stop_process(proc)
            # Whatever the program asked before it ended has reached the portal by the time
            # it answers one more command.
            portal.stdin.write("press register\n")
            lines += portal_lines(portal, "done press")
            binds = [line for line in lines if line.startswith("bind")]
            want = ["bind register CTRL+ALT+c"] if run == "first" else []
            expect(binds == want, "the %s start bound %r" % (run, binds))
        records = inst.records("memo.Log")
        expect_record(records[0], b"first", b"Portal Source", b"",
                      b"by the portal's key, first\r\n\r\n")
        expect_record(records[1], b"second", b"Portal Source", b"",
                      b"by the portal's key, second\r\n\r\n")
    finally:
        inst.remove()


def open_resident_menu_item(desk, inst, accelerator):
    """Opens the resident menu with the right button and picks the item by its access key."""
    desk.open_tray_menu(inst.name)
    desk.press_key(accelerator)


def test_continuous(desk, program):
    inst = installation(program, ["alpha", "beta"], "[Files]\r\nLastName=beta\r\n")
    try:
        inst.start(desk)
        open_resident_menu_item(desk, inst, "a")
        dialog = desk.wait_for(lambda: desk.find_windows(name="^" + CONTINUOUS_DIALOG + "$"),
                               "the continuous memo dialog")[0]
        expect(desk.window_name(dialog) == CONTINUOUS_DIALOG,
               "the dialog is named %r" % desk.window_name(dialog))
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
            desk.wait_for(lambda: len(inst.records("beta.Log")) >= len(expected),
                          "record %d (%s)" % (len(expected), text))
        records = inst.records("beta.Log")
        expect([body_of(r) for r in records] == [t.encode() + b"\r\n\r\n" for t in expected],
               "stored %r" % records)
        for record in records:
            expect_record(record, b"auto", b"Copy Source", b"", body_of(record))
        expect(inst.read("alpha.Log") == b"", "alpha written")
        expect(not registration_shown(desk), "the registration window came up")
    finally:
        inst.remove()


def test_exit_lastname(desk, program):
    inst = installation(program, ["alpha", "beta"], "[Options]\r\nHotKeyEnabled=1\r\n")
    try:
        proc = inst.start(desk)
        desk.set_clipboard("choose")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window")
        desk.press_key("alt+c")
        desk.press_key("Down")  # alpha -> beta
        desk.press_key("alt+F4")
        wait_hidden(desk, "the window to hide on Alt+F4")
        open_resident_menu_item(desk, inst, "x")
        expect(proc.wait(timeout=20) == 0, "exit code %s" % proc.returncode)
        expect(b"LastName=beta" in inst.settings(), "settings %r" % inst.settings())

        inst.start(desk)
        desk.set_clipboard("after restart")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window")
        desk.press_key("Return")
        desk.wait_for(lambda: inst.records("beta.Log"), "the record in beta")
        expect(inst.read("alpha.Log") == b"", "alpha written")
        expect(body_of(inst.records("beta.Log")[0]) == b"after restart\r\n\r\n", "body")
    finally:
        inst.remove()


def test_missing_data_dir(desk, program):
    """A data folder named on the command line that is not there: a box on the display names
    it (so does standard error), and the program ends with status 2 once the box is closed,
    making no folder."""
    inst = installation(program, ["memo"])
    try:
        missing = os.path.join(inst.dir, "no such folder")
        proc = subprocess.Popen([inst.program, "--data-dir", missing], env=desk.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        desk.procs.append((inst.name, proc))
        box = desk.wait_for(lambda: desk.find_windows(name="^Snipcase$"), "the box")[0]
        desk.wait_for(lambda: desk.active_window() == box, "the box to have the focus")
        expect(proc.poll() is None, "the program ended before the box was answered")
        desk.press_key("Return")
        expect(proc.wait(timeout=20) == 2, "exit code %s" % proc.returncode)
        said = proc.stderr.read()
        expect(said == "snipcase: データフォルダ「%s/」が見つかりません\n" % missing,
               "standard error %r" % said)
        expect(not os.path.exists(missing), "the folder was made")
        expect(not desk.find_windows(name="^" + REGISTRATION + "$"), "a window came up")
    finally:
        inst.remove()


TESTS = {
    "missing_data_dir": test_missing_data_dir,
    "hotkey_record": test_hotkey_record,
    "tray_click": test_tray_click,
    "second_start": test_second_start,
    "register": test_register,
    "portal_hotkey": test_portal_hotkey,
    "continuous": test_continuous,
    "exit_lastname": test_exit_lastname,
    "registration_window": test_registration_window,
    "junk_text": test_junk_text,
    "locked_file": test_locked_file,
    "registration_window_kwin": test_registration_window,
}

# KWin's focus stealing prevention, at its default level and at "High", where only a request
# made as the user's own may give a window of another program the focus.
KWIN_LEVELS = ({}, {"kwinrc": "[Windows]\nFocusStealingPreventionLevel=3\n"})


def main():
    name, program = sys.argv[1], os.path.abspath(sys.argv[2])
    window_manager = "kwin" if name.endswith("_kwin") else "openbox"
    missing = harness.missing_desktop_tool(window_manager)
    if missing:
        return harness.lacking(missing)

    def body():
        for config in KWIN_LEVELS if window_manager == "kwin" else ({},):
            with harness.Desktop(window_manager, wm_config=config) as desk:
                TESTS[name](desk, program)
    return harness.outcome(name, body)


if __name__ == "__main__":
    sys.exit(main())
