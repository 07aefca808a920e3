#!/usr/bin/python3
"""End-to-end test of the memo list window: the real program on a private X desktop, opened
from the tray menu and driven by keys and clicks as a user would, judged by the bytes of the
category files.

Usage: test_memolist.py TEST SNIPCASE   (SNIPCASE: the built program)
Exit 0 pass, 1 fail, 77 skipped (no Xvfb or no harness).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
try:
    import harness  # noqa: E402
except ImportError as missing_module:
    print("skipped:", missing_module)
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

# The copy's own file name: its single-instance guard and window class never meet another copy.
CLASS = "snipcase_memolist_%d" % os.getpid()
LIST = "^Snipcase - メモ一覧$"
SEARCH = r"^\[検索\]$"
NARROW = r"^\[絞込み検索\]$"


def record(date, subject, lines, marker=b"!"):
    body = b"".join(line.encode("cp932") + b"\r\n" for line in lines)
    return (marker + b"HEaDER " + date.encode() + b"\t10:00:00\t" + subject.encode() +
            b"\tEditor\t\r\n" + body + b"\r\n")


MEMOS = [("24/01/01", "one", ["日本語 apple"]), ("24/01/02", "two", ["日本語 berry"]),
         ("24/01/03", "three", ["english only"]), ("24/01/04", "four", ["日本語 berry cherry"])]


def memo_bytes(deleted=()):
    return b"".join(record(d, s, lines, b"~" if s in deleted else b"!")
                    for d, s, lines in MEMOS)


def ask(desk, title, keyword):
    """Answers the search dialog: the keyword pasted through the clipboard, then OK."""
    owner = desk.set_clipboard(keyword)
    try:
        dialog = harness.wait_window(desk, title, "the search dialog")
        harness.wait_active(desk, dialog, "the search dialog")
        desk.press_key("ctrl+v")
        desk.press_key("Return")
        harness.wait_gone(desk, title, "the search dialog")
    finally:
        desk.clear_clipboard(owner)


def test_search_move_save(desk, built):
    program = harness.Installation(built, {"memo.log": memo_bytes(), "other.log": b""},
                                   harness.settings_text(), name=CLASS,
                                   prefix="snipcase-memolist-")
    try:
        program.start(desk)
        harness.tray_menu(desk, CLASS, "v")
        desk.press_key("Return")  # the first category, memo
        window = harness.wait_window(desk, LIST, "the memo list window")
        harness.wait_active(desk, window, "the memo list window")

        desk.press_key("alt+s")
        desk.press_key("f")
        ask(desk, SEARCH, "日本語")  # four, two, one (newest first)
        desk.press_key("alt+s")
        desk.press_key("g")
        ask(desk, NARROW, "apple")  # one
        desk.press_key("alt+s")
        desk.press_key("u")  # back to four, two, one
        desk.press_key("alt+s")
        desk.press_key("r")  # one again, current: at any other level row 1 would be four
        desk.press_key("alt+s")
        desk.press_key("m")  # mark one

        desk.press_key("alt+r")
        desk.press_key("m")
        harness.choose(desk, 0)  # the chooser lists other alone
        desk.wait_for(lambda: program.read("other.log") != b"", "the move to other")
        harness.expect(program.read("other.log") == record(*MEMOS[0]),
                 "other.log: %r" % program.read("other.log"))
        harness.expect(program.read("memo.log") == memo_bytes({"one"}),
                 "memo.log after the move: %r" % program.read("memo.log"))

        # After the rescan row 1 is four, the newest; type at the end of its first line.
        geometry = desk.window_geometry(window)
        x, y, width, height = geometry
        desk.run(["xdotool", "mousemove", str(x + width // 2), str(y + height * 3 // 4),
                  "click", "1"])
        desk.press_key("ctrl+Home")
        desk.press_key("End")
        desk.type_text(" added")
        # The item editing bar (View menu, its third item), then back from the editor over
        # the address and window fields to the subject.
        desk.press_key("alt+v")
        desk.press_key("Down")
        desk.press_key("Down")
        desk.press_key("Return")
        for _ in range(3):
            desk.press_key("shift+Tab")
        desk.press_key("End")
        desk.type_text("X")
        desk.press_key("alt+f")
        desk.press_key("s")
        saved = record("24/01/04", "fourX", ["日本語 berry cherry added"])
        desk.wait_for(lambda: program.read("memo.log").endswith(saved), "the saved memo")
        harness.expect(program.read("memo.log") == memo_bytes({"one", "four"}) + saved,
                 "memo.log after the save: %r" % program.read("memo.log"))

        desk.press_key("alt+f")
        desk.press_key("c")
        harness.wait_gone(desk, LIST, "the memo list window")
        harness.expect(program.read("other.log") == record(*MEMOS[0]), "other.log changed at close")
    finally:
        program.remove()


TESTS = {"search_move_save": test_search_move_save}


def main():
    return harness.run_tests(TESTS, __doc__)


if __name__ == "__main__":
    sys.exit(main())
