#!/usr/bin/python3
"""End-to-end tests of the resident program in a headless KWin 5.27 Wayland session with
XWayland (kwin_session.py), as root. The program's windows are on XWayland; a native Wayland
window has the focus when the user acts. Keys go in through KWin's fake input (as a keyboard's
would: to the focused window and to the global shortcuts), the hot key through the real
GlobalShortcuts portal (xdg-desktop-portal with its KDE back end), the tray through a fake
StatusNotifierWatcher (fake_sni_host.py). Judged by the bytes in the category files.

Usage: test_kwin.py TEST PROGRAM FAKE_INPUT NATIVE_WINDOW
  PROGRAM: the built snipcase; FAKE_INPUT: kwin_fake_input (or a package name when it could
  not be built); NATIVE_WINDOW: native_copy_window.
Exit 0 pass, 1 fail, 77 skipped (KWin, XWayland, the portal or another tool missing; under
CI=true a missing tool fails).
"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import kwin_session  # noqa: E402
from test_resident import REGISTRATION, expect, expect_record, installation  # noqa: E402

QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"
PORTAL_KDE = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"
NATIVE_TITLE = "Wayland窓"
X11_TITLE = "X11の窓"
UTF8_TEXT = "text/plain;charset=utf-8"
# KWin's focus stealing prevention: its default (Low) and High, where a window of another
# program gets the focus only on a request made as the user's own.
FOCUS_LEVELS = (None, 3)


class Session:
    """One KWin session with the pieces every test needs: the key injector granted fake input,
    the fake tray panel, and the program (a portable copy) once started."""

    def __init__(self, paths, focus_level=None):
        self.program, self.fake_input, self.window_program = paths
        entry = kwin_session.desktop_entry(self.fake_input, ["org_kde_kwin_fake_input"])
        self.kwin = kwin_session.KWinSession(focus_stealing_level=focus_level,
                                             desktop_entries={"kwin-fake-input.desktop": entry})
        self.panel = None
        self.inst = None
        self.proc = None

    def __enter__(self):
        self.kwin.start()
        try:
            self.panel = self.kwin.spawn([harness.PYTHON,
                                          os.path.join(harness.HERE, "fake_sni_host.py")],
                                         name="fake_sni_host")
            expect(harness.read_line(self.panel, "the fake panel") == "ready",
                   "the fake panel did not start")
        except BaseException:
            self.kwin.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.kwin.stop()
        if self.inst is not None:
            self.inst.remove()
        return False

    def start_program(self, settings=""):
        """Starts a portable copy with one category "memo" and waits for its tray icon."""
        self.inst = installation(self.program, ["memo"], settings)
        self.proc = self.kwin.spawn([self.inst.program], name=self.inst.name)
        line = harness.read_line(self.panel, "the icon's registration").split(" ")
        expect(line[0] == "registered" and int(line[3]) > 0, "the icon: %r" % line)
        return self.proc

    # ----- input through KWin's fake input -----
    def inject(self, *argv):
        result = self.kwin.run([self.fake_input] + list(argv))
        expect(result.returncode == 0, "kwin_fake_input %s: %d %s" % (" ".join(argv),
                                                                      result.returncode,
                                                                      result.stderr.strip()))

    def press(self, *combinations):
        self.inject("key", *combinations)

    def type_text(self, text):
        self.inject("type", text)

    # ----- windows -----
    def native_window(self, title=NATIVE_TITLE, formats=()):
        """A native Wayland window (Qt's Wayland platform) that has the keyboard focus; with
        formats (mime, value pairs) it copies them together at the first key pressed in it."""
        argv = [self.window_program, title]
        for mime, value in formats:
            argv += [mime, value]
        window = self.kwin.spawn(argv, name="native window", env={"QT_QPA_PLATFORM": "wayland"})
        expect(harness.read_line(window, "the native window's focus") == "active",
               "the native window did not get the focus")
        # KWin moves the clipboard between Wayland and XWayland with the focus: a copy made
        # while XWayland still names an active window is taken back (an empty selection) when
        # that window's focus goes.
        self.kwin.wait_for(lambda: self.kwin.active_window() == 0,
                           "XWayland to name no active window")
        return window

    def native_copy(self, formats, title=NATIVE_TITLE):
        """Copies formats in a new native window, with a key pressed in it as a user's
        Ctrl+C."""
        window = self.native_window(title, formats)
        self.press("ctrl+c")
        expect(harness.read_line(window, "the native copy") == "copied", "nothing copied")
        return window

    def registration(self):
        return self.kwin.find_windows(name="^" + REGISTRATION + "$")

    def wait_registration_active(self, what):
        window = self.kwin.wait_for(self.registration, what)[0]
        self.kwin.wait_for(lambda: self.kwin.active_window() == window,
                           what + " to have the keyboard focus")
        return window

    def file_memo(self, subject, what):
        """Types the subject into the registration window (it must have the focus for that),
        presses OK by Return, and returns the category's last record."""
        count = len(self.inst.records("memo.Log"))
        self.type_text(subject)
        self.press("Return")
        self.kwin.wait_for(lambda: not self.registration(), what + ": the window to hide")
        self.kwin.wait_for(lambda: len(self.inst.records("memo.Log")) > count,
                           what + ": the record")
        return self.inst.records("memo.Log")[-1]

    # ----- the hot key through the portal -----
    def kglobalaccel(self, path, method):
        result = self.kwin.run(["gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel",
                                "--object-path", path, "--method", method])
        return result.stdout if result.returncode == 0 else ""

    def shortcut_registered(self):
        """True once the desktop's global shortcut service (in KWin) holds the program's
        shortcut "register" on Ctrl+Alt+C, which the portal's KDE back end registers when the
        program creates its session. (KWin 5.27 ends when asked globalShortcutsByKey over
        D-Bus, so the components are read one by one.)"""
        components = re.findall(r"'(/component/[^']+)'", self.kglobalaccel(
            "/kglobalaccel", "org.kde.KGlobalAccel.allComponents"))
        for path in components:
            if path == "/component/kwin":
                continue
            infos = self.kglobalaccel(path, "org.kde.kglobalaccel.Component.allShortcutInfos")
            if re.search(r"\('register', [^\]]*\[%d\]" % KEY_CTRL_ALT_C, infos):
                return True
        return False

    def hot_key(self):
        self.press("ctrl+alt+c")


# Qt's key code of Ctrl+Alt+C, as KGlobalAccel lists a shortcut's keys.
KEY_CTRL_ALT_C = 0x04000000 | 0x08000000 | ord("C")


def window_field(record):
    return record.split(b"\r\n", 1)[0].split(b"\t")[3]


def test_hotkey_focus(paths):
    """With a native Wayland window focused, the hot key (a key pressed through KWin, taken by
    the portal's global shortcut) opens the registration window with the keyboard focus: the
    subject typed next lands in it. At KWin's default focus stealing prevention and at High."""
    for level in FOCUS_LEVELS:
        name = "level %s" % ("default" if level is None else level)
        with Session(paths, level) as session:
            session.start_program("[Options]\r\nHotKeyEnabled=1\r\n")
            session.kwin.wait_for(session.shortcut_registered,
                                  name + ": the portal's shortcut registered with KDE")
            session.native_copy([(UTF8_TEXT, "ネイティブの本文 " + name)])
            session.hot_key()
            session.wait_registration_active(name + ": the registration window")
            record = session.file_memo("subject", name)
            expect_record(record, b"subject", window_field(record), b"",
                          ("ネイティブの本文 " + name).encode("cp932") + b"\r\n\r\n")
            expect(window_field(record) in (b"", NATIVE_TITLE.encode("cp932")),
                   name + ": window field %r" % window_field(record))
            expect(session.proc.poll() is None, name + ": the program ended")


def test_tray_click(paths):
    """A click on the tray icon (Activate from the D-Bus panel) opens the registration window
    with the focus, over a focused native window."""
    with Session(paths) as session:
        session.start_program()
        session.native_copy([(UTF8_TEXT, "トレイから")])
        session.panel.stdin.write("activate\n")
        line = harness.read_line(session.panel, "the panel's activate")
        expect(line == "done activate", "panel: %r" % line)
        session.wait_registration_active("the registration window")
        record = session.file_memo("tray", "tray click")
        expect_record(record, b"tray", window_field(record), b"", "トレイから".encode("cp932")
                      + b"\r\n\r\n")


# Browsers' copies in native windows: the text and the page address in the browser's format.
ADDRESS_COPIES = (
    ("chromium", "chromium/x-source-url", "https://example.org/chromium?q=1"),
    ("firefox", "text/x-moz-url-priv", "https://example.org/firefox#part"),
)


def test_native_address(paths):
    """A native client offering UTF-8 text and a browser's address type gives the address
    field when filed, as on X11."""
    # One session a case: when a memo has been filed, KWin empties the clipboard a moment later
    # as it moves it back from XWayland, which would race with the next case's copy.
    for browser, mime, url in ADDRESS_COPIES:
        with Session(paths) as session:
            session.start_program()
            text = "%s の本文" % browser
            session.native_copy([(UTF8_TEXT, text), (mime, url)], title="%s 窓" % browser)
            session.panel.stdin.write("activate\n")
            expect(harness.read_line(session.panel, "the panel's activate") == "done activate",
                   browser + ": the panel's click failed")
            session.wait_registration_active(browser + ": the registration window")
            record = session.file_memo(browser, browser)
            expect_record(record, browser.encode(), window_field(record), url.encode(),
                          text.encode("cp932") + b"\r\n\r\n")


def test_x11_title(paths):
    """A copy made in an X11 window (on XWayland) is filed with that window's title; a copy
    made afterwards in a native window is never filed with the X11 window's title."""
    with Session(paths) as session:
        session.start_program("[Options]\r\nHotKeyEnabled=1\r\n")
        session.kwin.wait_for(session.shortcut_registered, "the portal's shortcut registered")
        kwin = session.kwin
        _, x11_window = kwin.open_titled_window(X11_TITLE)
        kwin.set_clipboard("X11からのコピー")
        session.hot_key()
        session.wait_registration_active("the registration window over the X11 window")
        record = session.file_memo("x", "X11 copy")
        expect_record(record, b"x", X11_TITLE.encode("cp932"), b"",
                      "X11からのコピー".encode("cp932") + b"\r\n\r\n")

        kwin.activate_window(x11_window)
        session.native_copy([(UTF8_TEXT, "あとのネイティブ")])
        session.hot_key()
        session.wait_registration_active("the registration window over the native window")
        record = session.file_memo("n", "native copy")
        expect(window_field(record) != X11_TITLE.encode("cp932"),
               "the native copy was filed with the X11 window's title")
        expect_record(record, b"n", window_field(record), b"",
                      "あとのネイティブ".encode("cp932") + b"\r\n\r\n")


TESTS = {"hotkey_focus": test_hotkey_focus, "tray_click": test_tray_click,
         "native_address": test_native_address, "x11_title": test_x11_title}


def missing(fake_input):
    what = kwin_session.missing_tool()
    if what:
        return what
    for path, name in ((QT_WAYLAND_PLUGIN, "Qt's Wayland platform (qt6-wayland)"),
                       ("/usr/libexec/xdg-desktop-portal", "xdg-desktop-portal"),
                       (PORTAL_KDE, "xdg-desktop-portal-kde"),
                       (fake_input, "kwin_fake_input (plasma-wayland-protocols)")):
        if not os.path.exists(path):
            return name
    for tool in ("gdbus", "dbus-daemon"):
        if shutil.which(tool) is None:
            return tool
    return harness.missing_python_module("dbus", "gi")


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in TESTS:
        print(__doc__)
        return 2
    paths = tuple(os.path.abspath(path) for path in sys.argv[2:5])
    what = missing(paths[1])
    if what:
        return harness.lacking(what)
    if os.geteuid() != 0:
        return harness.lacking("root (the KWin session runs as root here)")
    name = sys.argv[1]
    return harness.outcome(name, lambda: TESTS[name](paths))


if __name__ == "__main__":
    sys.exit(main())
