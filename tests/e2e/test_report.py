#!/usr/bin/python3
"""End-to-end test of the memo list window: the real program on a private X desktop, opened
from the tray menu's View submenu and driven by clicks and key presses, judged by the bytes of
the files it exports and of its settings file.

Usage: test_report.py TEST SNIPCASE   (SNIPCASE: the built program)
Exit 0 pass, 1 fail, 77 skipped (no Xvfb or no harness).

The grid's cells are not X windows of their own, so the rows are found on the window's
picture: the current row is the one band painted in the selection colour. The rest of the
layout is the window's design: a 24-pixel toolbar above the grid, whose buttons are 28 pixels
wide, separators 8, and the category box 169; the grid's header is 18 pixels, its rows 14.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
try:
    import harness  # noqa: E402
    from test_maintenance import (  # noqa: E402
        expect, register_memo, wait_active, wait_gone, wait_window)
    from Xlib import X  # noqa: E402
except ImportError as missing:
    print("skipped:", missing)
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

LIST = "^Snipcase - メモ一覧$"
MESSAGE = "^Snipcase$"
CLASS = "snipcase_report_%d" % os.getpid()

# Four memos, sorted newest first in the list: row 1 is C, row 2 B, row 3 A, row 4 D. A body is
# everything from below its header to the next header, the record's empty line included: the
# editor shows that line too, so every export ends with two CR LF (B's with three). A holds
# double-byte text; a deleted record lies between B and C.
A_BODY = "日本語のメモ\r\nsecond line\r\n\r\n".encode("cp932")
B_BODY = b"b first\r\n\r\n\r\n"
C_BODY = b"c only\r\n\r\n"
D_BODY = b"d oldest\r\n\r\n"
MEMO = (b"!HEaDER 24/01/01\t08:00:00\tdelta\tEditor\t\r\n" + D_BODY +
        b"!HEaDER 24/01/02\t10:00:00\talpha\tEditor\t\r\n" + A_BODY +
        b"!HEaDER 24/01/03\t11:00:00\tbeta\tEditor\t\r\n" + B_BODY +
        b"~HEaDER 24/01/05\t09:00:00\tgone\tEditor\t\r\ndeleted\r\n\r\n" +
        b"!HEaDER 24/01/04\t12:00:00\tgamma\tBrowser\thttp://example.org/\r\n" + C_BODY)

# The desktop (harness.Desktop's screen), the window's designed outer size, the column widths.
SCREEN = (1280, 800)
DESIGN = (690, 511)
GEOMETRY_KEYS = ("Left", "Top", "Width", "Height", "MemoHeight")
COLUMNS = {"ColWidth1": 70, "ColWidth2": 60, "ColWidth3": 120, "ColWidth4": 120, "ColWidth5": 200}

# The toolbar, left to right: the category box, a separator, two sort buttons, a separator,
# four search buttons, a separator, four mark buttons, a separator, the browser button, a
# separator, then the export button.
TOOLBAR_HEIGHT = 24
EXPORT_BUTTON_X = 169 + 8 + 2 * 28 + 8 + 4 * 28 + 8 + 4 * 28 + 8 + 28 + 8 + 28 // 2
HEADER_HEIGHT = 18
ROW_HEIGHT = 14
GRID_FRAME = 1
NUMBER_COLUMN_WIDTH = 45
NUMBER_X = 20  # inside the number column, left of the number and right of the mark picture


def installation(built):
    """A copy of the program with the memo category, its columns in the settings file and an
    empty folder for exports."""
    lines = ["[Options]", "HotKeyEnabled=1", "HotKeyChar=C", "UseHotKeyCtrl=1",
             "UseHotKeyShift=0", "UseHotKeyAlt=1", "[Files]", "LastName=memo", "[Report]"]
    lines += ["%s=%d" % item for item in COLUMNS.items()]
    program = harness.Installation(built, {"memo.log": MEMO}, "\r\n".join(lines) + "\r\n",
                                   name=CLASS, prefix="snipcase-report-")
    program.exports = os.path.join(program.dir, "out")
    os.mkdir(program.exports)
    return program


class ListWindow:
    """The memo list window as the user sees it: its picture and the places to click."""

    def __init__(self, desk, window):
        self.desk = desk
        self.window = window
        self.x = desk.x.create_resource_object("window", window)

    def _column(self, x):
        """The pixels (r, g, b) of one column of the window's picture, top to bottom."""
        height = self.x.get_geometry().height
        data = self.x.get_image(x, 0, 1, height, X.ZPixmap, 0xffffffff).data
        return [(data[i + 2], data[i + 1], data[i]) for i in range(0, 4 * height, 4)]

    def current_row_top(self):
        """y of the top of the band in the selection colour (the current row) in the number
        column, or None while there is none: a run of at least 12 pixels of a saturated colour
        (the style shades the current cell, frames and focus lines are thinner, the rest of
        the window is grey)."""
        run = 0
        for y, (r, g, b) in enumerate(self._column(NUMBER_X)):
            run = run + 1 if max(r, g, b) - min(r, g, b) > 60 else 0
            if run == 12:
                return y - 11
        return None

    def first_row_top(self, current_row):
        """y of row 1's top, from the band of current_row."""
        top = self.desk.wait_for(lambda: self.current_row_top(), "a current row in the grid")
        return top - (current_row - 1) * ROW_HEIGHT

    def last_row(self, row1_top):
        """The number of the grid's last row: Ctrl+End makes it current, Ctrl+Home row 1
        again."""
        self.desk.press_key("ctrl+End")
        top = self.desk.wait_for(lambda: (self.current_row_top() or row1_top) > row1_top,
                                 "Ctrl+End to move the current row") and self.current_row_top()
        self.desk.press_key("ctrl+Home")
        self.desk.wait_for(lambda: self.current_row_top() == row1_top, "Ctrl+Home to row 1")
        return (top - row1_top) // ROW_HEIGHT + 1

    def click(self, x, y):
        # Relative to the window itself: its place on the root is the frame's business.
        # Moved off and back first, so that the program sees the pointer arrive before the
        # press, as with a real mouse.
        for dx in (3, 0):
            self.desk.run(["xdotool", "mousemove", "--window", str(self.window), str(x - dx),
                           str(y)])
        self.desk.run(["xdotool", "click", "1"])

    def click_number(self, row, row1_top):
        self.click(NUMBER_X, row1_top + (row - 1) * ROW_HEIGHT + ROW_HEIGHT // 2)

    def click_export(self, row1_top):
        grid_top = row1_top - HEADER_HEIGHT - GRID_FRAME
        self.click(EXPORT_BUTTON_X, grid_top - TOOLBAR_HEIGHT // 2)


def export(desk, listwin, row1_top, path):
    """Exports the current memo through the toolbar's button: the save dialog gets the full
    path, the question after it is answered No. Returns the file's bytes."""
    listwin.click_export(row1_top)
    dialog = desk.wait_for(
        lambda: [w for w in desk.find_windows(classname=CLASS)
                 if w == desk.active_window() and w != listwin.window and
                 not re.fullmatch(LIST, desk.window_name(w) or "")],
        "the save dialog to have the focus")[0]
    # The file name field has the focus, holding the proposed name: replace it.
    desk.press_key("ctrl+a")
    desk.type_text(path)
    desk.press_key("Return")
    desk.wait_for(lambda: dialog not in desk.find_windows(classname=CLASS),
                  "the save dialog to close")
    box = wait_window(desk, MESSAGE, "the question whether to open the file")
    wait_active(desk, box, "the question")
    desk.press_key("alt+n")
    wait_gone(desk, MESSAGE, "the question")
    wait_active(desk, listwin.window, "the memo list")
    with open(path, "rb") as f:
        return f.read()


def open_list(desk):
    """Opens the memo list of the only category from the tray menu's View submenu; returns
    it once it has the focus and shows its loaded rows."""
    desk.open_tray_menu(CLASS)
    desk.press_key("v")  # the View submenu, its first entry active
    desk.press_key("Return")
    window = wait_window(desk, LIST, "the memo list window")
    wait_active(desk, window, "the memo list")
    listwin = ListWindow(desk, window)
    return listwin, listwin.first_row_top(1)  # the load makes row 1 current


def close_list(desk, program):
    """Closes the memo list through its menu and returns the geometry then written. The tray
    takes clicks again only after the window is destroyed (it writes its settings then):
    its menu showing is the sign, closed again with Escape."""
    desk.press_key("alt+f")
    desk.press_key("c")
    wait_gone(desk, LIST, "the memo list")
    desk.open_tray_menu(CLASS)
    desk.press_key("Escape")
    desk.wait_for(lambda: not desk.popup_shown(CLASS), "the tray menu to close")
    report = program.section("Report")
    return report, {key: int(report[key]) for key in GEOMETRY_KEYS if key in report}


def test_view(desk, built):
    program = installation(built)
    try:
        desk.spawn([program.program], name=CLASS)
        desk.wait_for(lambda: desk.tray_icon(CLASS), "the tray icon")
        listwin, row1 = open_list(desk)
        window = listwin.window
        listwin.click(NUMBER_COLUMN_WIDTH + 10, row1 + ROW_HEIGHT // 2)  # the grid takes the keys
        expect(listwin.last_row(row1) == 4, "the grid's rows are not the four live memos")

        # A click in the number column makes row 3 (A) current and marks it.
        listwin.click_number(3, row1)
        desk.wait_for(lambda: listwin.current_row_top() == row1 + 2 * ROW_HEIGHT, "row 3 current")
        out = os.path.join(program.exports, "a.txt")
        data = export(desk, listwin, row1, out)
        expect(data == A_BODY, "row 3 exported %r, not %r" % (data, A_BODY))
        expect(program.section("Report").get("SaveTextPath") == program.exports + "/",
               "SaveTextPath %r" % program.section("Report").get("SaveTextPath"))

        # Row 2 (B): its own empty last line and the record's.
        desk.press_key("Up")
        desk.wait_for(lambda: listwin.current_row_top() == row1 + ROW_HEIGHT, "row 2 current")
        data = export(desk, listwin, row1, os.path.join(program.exports, "b.txt"))
        expect(data == B_BODY, "row 2 exported %r, not %r" % (data, B_BODY))

        # The mark: from row 1, the search menu's next mark jumps to row 3, not to the end.
        desk.press_key("Up")
        desk.wait_for(lambda: listwin.current_row_top() == row1, "row 1 current")
        desk.press_key("alt+s")
        desk.press_key("n")
        desk.wait_for(lambda: listwin.current_row_top() == row1 + 2 * ROW_HEIGHT,
                      "the jump to the marked row 3")
        data = export(desk, listwin, row1, os.path.join(program.exports, "mark.txt"))
        expect(data == A_BODY, "the marked row exported %r" % data)

        # The hot key brings up the registration window over the list; the memo stored into
        # the shown category is in the list when it has the focus again: the reload shows it
        # in row 1 (the newest).
        register_memo(desk, "new memo\n\u8868 two")
        stored = b"\r\nnew memo\r\n\x95\\ two\r\n\r\n"
        expect(program.read("memo.log").startswith(MEMO) and program.read("memo.log").endswith(stored),
               "the memo file after the hot key: %r" % program.read("memo.log")[len(MEMO):])
        desk.activate_window(window)
        desk.wait_for(lambda: listwin.current_row_top() == row1, "row 1 current after the reload")
        data = export(desk, listwin, row1, os.path.join(program.exports, "new.txt"))
        expect(data == b"new memo\r\n\x95\\ two\r\n\r\n",
               "row 1 after the reload exported %r" % data)
        expect(listwin.last_row(row1) == 5, "the grid did not get one more row")

        # Closed: the outer frame's bounds and the editor's height are written. Never
        # placed before, the window had its designed size, centred.
        report, first = close_list(desk, program)
        expect(set(first) == set(GEOMETRY_KEYS), "geometry written: %r" % report)
        expect((first["Width"], first["Height"]) == DESIGN, "designed size: %r" % first)
        expect(first["Left"] == (SCREEN[0] - DESIGN[0]) // 2 and
               0 <= first["Top"] <= SCREEN[1] - DESIGN[1], "not centred: %r" % first)
        expect({key: int(report[key]) for key in COLUMNS} == COLUMNS,
               "column widths changed: %r" % report)

        # Opened again and closed without moving: the same bounds and editor height.
        open_list(desk)
        _, second = close_list(desk, program)
        expect(second == first, "reopened at %r, closed at %r" % (first, second))
    finally:
        program.remove()


TESTS = {"view": test_view}


def main():
    return harness.run_tests(TESTS, __doc__)


if __name__ == "__main__":
    sys.exit(main())
