#!/usr/bin/python3
"""End-to-end tests of the tray menu's options dialog and category maintenance: the real
program on a private X desktop, driven by tray clicks and key presses, judged by the files
in its data directory, its settings file and which windows show.

Usage: test_maintenance.py TEST SNIPCASE   (SNIPCASE: the built program)
Exit 0 pass, 1 fail, 77 skipped (no Xvfb or no harness).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
try:
    import harness  # noqa: E402
    from Xlib import X, XK  # noqa: E402
    from Xlib import display as xdisplay  # noqa: E402
except ImportError as missing:
    print("skipped:", missing)
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

REGISTRATION = "^Snipcase - メモの登録$"
OPTIONS = r"^\[設定\]$"
CHOOSER = harness.CHOOSER_TITLE
MESSAGE = "^Snipcase$"
RENAME_BOX = "^分類名の変更$"
# The copy's own file name: its single-instance guard and window class never meet another copy.
CLASS = "snipcase_maint_%d" % os.getpid()

LIVE1 = b"!HEaDER 2024/01/02\t10:00:00\tkeep\tEditor\t\r\nfirst line\r\n\r\n"
DEAD = b"~HEaDER 2024/01/03\t11:00:00\tgone\tEditor\t\r\n" + b"x" * 600 + b"\r\n\r\n"
LIVE2 = b"!HEaDER 2024/01/04\t12:00:00\tkeep too\tBrowser\thttp://example.org/\r\nz\r\n\r\n"


expect = harness.expect


def installation(built, files, settings):
    return harness.Installation(built, files, settings, name=CLASS, prefix="snipcase-maint-")


ini_text = harness.settings_text
wait_window = harness.wait_window
wait_gone = harness.wait_gone
wait_active = harness.wait_active
choose = harness.choose


def tray_menu(desk, *keys):
    harness.tray_menu(desk, CLASS, *keys)


def answer_message(desk, key="Return"):
    """Answers the message box in front (Enter: its default button, OK). Qt on X11 offers no
    way to read a box's text from outside, so the texts themselves are checked by the window
    tests; here the box's appearance and what follows it are judged."""
    box = wait_window(desk, MESSAGE, "the message box")
    wait_active(desk, box, "the message box")
    desk.press_key(key)
    wait_gone(desk, MESSAGE, "the message box")


def register_memo(desk, text, keys=()):
    """Opens the registration window with the hot key, presses keys, and stores text with OK
    under the category then selected."""
    owner = desk.set_clipboard(text)
    desk.press_key("ctrl+alt+c")
    window = wait_window(desk, REGISTRATION, "the registration window")
    wait_active(desk, window, "the registration window")
    for key in keys:
        desk.press_key(key)
    desk.press_key("Return")
    wait_gone(desk, REGISTRATION, "the registration window")
    desk.clear_clipboard(owner)


def holds_key(desk, keysym, modifiers):
    """True when some client holds a grab of the key with modifiers: grabbing it ourselves
    then fails with BadAccess. When it is free, the grab is taken for a moment and a press
    sent by xdotool is seen to arrive here, so nobody else can have served it."""
    d = xdisplay.Display(desk.display_name)
    d.set_error_handler(lambda *args: None)  # the refused grab is reported through onerror
    try:
        root = d.screen().root
        keycode = d.keysym_to_keycode(XK.string_to_keysym(keysym))
        failed = []
        root.grab_key(keycode, modifiers, False, X.GrabModeAsync, X.GrabModeAsync,
                      onerror=lambda *args: failed.append(args))
        d.sync()
        if failed:
            return True
        desk.press_key("ctrl+alt+" + keysym)

        def pressed():
            while d.pending_events():
                event = d.next_event()
                if event.type == X.KeyPress and event.detail == keycode:
                    return True
            return False

        desk.wait_for(pressed, "the free key's press to reach our own grab")
        root.ungrab_key(keycode, modifiers)
        d.sync()
        return False
    finally:
        d.close()


CTRL_ALT = X.ControlMask | X.Mod1Mask


def test_hotkey(desk, built):
    program = installation(built, {"memo.log": b""}, ini_text(enabled=True, key="C"))
    try:
        program.start(desk)
        expect(holds_key(desk, "c", CTRL_ALT), "Ctrl+Alt+C is not registered at start")
        expect(not holds_key(desk, "k", CTRL_ALT), "Ctrl+Alt+K is taken before the change")

        tray_menu(desk, "o")
        dialog = wait_window(desk, OPTIONS, "the options dialog")
        wait_active(desk, dialog, "the options dialog")
        # From the hot key box's place in the tab order: the check box, Ctrl, Shift, Alt.
        for _ in range(4):
            desk.press_key("Tab")
        desk.press_key("ctrl+a")
        desk.type_text("K")
        desk.press_key("Return")
        wait_gone(desk, OPTIONS, "the options dialog")
        expect(program.setting("HotKeyChar") == "K",
               "HotKeyChar not written through: %r" % program.setting("HotKeyChar"))

        # The new combination works at once; the old one is released.
        expect(holds_key(desk, "k", CTRL_ALT), "Ctrl+Alt+K not registered after OK")
        expect(not holds_key(desk, "c", CTRL_ALT), "Ctrl+Alt+C still held after the change")
        owner = desk.set_clipboard("memo text")
        desk.press_key("ctrl+alt+k")
        window = wait_window(desk, REGISTRATION, "the registration window on Ctrl+Alt+K")
        wait_active(desk, window, "the registration window")
        desk.press_key("alt+F4")
        wait_gone(desk, REGISTRATION, "the registration window")
        desk.clear_clipboard(owner)

        # Cancel changes nothing: the key stays registered.
        tray_menu(desk, "o")
        dialog = wait_window(desk, OPTIONS, "the options dialog")
        wait_active(desk, dialog, "the options dialog")
        desk.press_key("space")  # clears the hot key check box (the first control)
        desk.press_key("Escape")
        wait_gone(desk, OPTIONS, "the options dialog")
        expect(program.setting("HotKeyEnabled") == "1", "Cancel saved the cleared check box")
        expect(holds_key(desk, "k", CTRL_ALT), "Cancel unregistered the hot key")

        # Switched off: the key is free at once.
        tray_menu(desk, "o")
        dialog = wait_window(desk, OPTIONS, "the options dialog")
        wait_active(desk, dialog, "the options dialog")
        desk.press_key("space")
        desk.press_key("Return")
        wait_gone(desk, OPTIONS, "the options dialog")
        expect(program.setting("HotKeyEnabled") == "0", "HotKeyEnabled not written through")
        expect(not holds_key(desk, "k", CTRL_ALT), "Ctrl+Alt+K still held after switching off")
    finally:
        program.remove()


def test_rename_delete(desk, built):
    memo = LIVE1 + LIVE2
    program = installation(built, {"alpha.log": b"", "memo.log": memo, "zeta.Log": b""},
                      ini_text(enabled=True, key="C", last="memo"))
    try:
        program.start(desk)
        # Rename the registration window's category memo (the second row) to note.
        tray_menu(desk, "m", "r")
        choose(desk, 1)
        box = wait_window(desk, RENAME_BOX, "the rename input box")
        wait_active(desk, box, "the rename input box")
        desk.press_key("ctrl+a")
        desk.type_text("note")
        desk.press_key("Return")
        wait_gone(desk, RENAME_BOX, "the rename input box")
        desk.wait_for(lambda: "note.log" in program.files(), "note.log")
        expect(program.files() == ["alpha.log", "note.log", "zeta.Log"],
               "files after the rename: %r" % program.files())
        expect(program.read("note.log") == memo, "the renamed file's bytes changed")

        # The registration window kept the category under its new name: a memo lands there.
        register_memo(desk, "after rename")
        expect(program.read("note.log").startswith(memo) and
               program.read("note.log").endswith(b"\r\nafter rename\r\n\r\n"),
               "the memo did not go to note.log")

        # A name in use is refused and the command ends.
        tray_menu(desk, "m", "r")
        choose(desk, 0)
        box = wait_window(desk, RENAME_BOX, "the rename input box")
        wait_active(desk, box, "the rename input box")
        desk.press_key("ctrl+a")
        desk.type_text("ZETA")
        desk.press_key("Return")
        answer_message(desk)
        expect(program.files() == ["alpha.log", "note.log", "zeta.Log"], "refused rename acted")

        # Delete the selected category note after the warning: the first remaining is selected.
        tray_menu(desk, "m", "d")
        choose(desk, 1)
        answer_message(desk, "Escape")  # the warning box: Cancel keeps the file
        expect(program.files() == ["alpha.log", "note.log", "zeta.Log"], "unconfirmed delete")
        tray_menu(desk, "m", "d")
        choose(desk, 1)
        answer_message(desk)  # OK
        desk.wait_for(lambda: "note.log" not in program.files(), "note.log to be deleted")
        expect(program.files() == ["alpha.log", "zeta.Log"], "files: %r" % program.files())
        register_memo(desk, "after delete")
        expect(program.read("alpha.log").endswith(b"\r\nafter delete\r\n\r\n"),
               "the memo did not go to the first remaining category")
        # The box lists exactly alpha, zeta: the entry after alpha is zeta (Alt+C: the box).
        register_memo(desk, "next entry", keys=("alt+c", "Down"))
        expect(program.read("zeta.Log").endswith(b"\r\nnext entry\r\n\r\n"),
               "the entry after alpha is not zeta")

        # Exit stores the selection.
        tray_menu(desk, "x")
        desk.wait_for(lambda: program.proc.poll() is not None, "the program to end")
        expect(program.setting("LastName") == "zeta", "LastName %r" % program.setting("LastName"))
    finally:
        program.remove()


def test_compact(desk, built):
    data = LIVE1 + DEAD + LIVE2
    program = installation(built, {"a.log": b"", "memo.log": data}, ini_text())
    try:
        program.start(desk)
        tray_menu(desk, "m", "p")
        choose(desk, 1)
        answer_message(desk)
        expect(program.read("memo.log") == LIVE1 + LIVE2, "compacted bytes differ")
        expect(program.files() == ["a.log", "memo.log"], "work file left: %r" % program.files())

        # Compacting again removes nothing: the rate is 0.
        tray_menu(desk, "m", "p")
        choose(desk, 1)
        answer_message(desk)
        expect(program.read("memo.log") == LIVE1 + LIVE2, "second compaction changed bytes")
    finally:
        program.remove()


TESTS = {"hotkey": test_hotkey, "rename_delete": test_rename_delete, "compact": test_compact}


def main():
    return harness.run_tests(TESTS, __doc__)


if __name__ == "__main__":
    sys.exit(main())
