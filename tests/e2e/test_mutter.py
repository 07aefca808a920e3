#!/usr/bin/python3
"""End-to-end tests of the resident program in a GNOME 43 session: a headless mutter with
XWayland, on a session bus of its own.

Usage: test_mutter.py TEST PROBE PROGRAM   (PROBE: the built platform_probe program, for a
native Wayland window; PROGRAM: the built snipcase)
Exit 0 pass, 1 fail, 77 skipped (mutter, XWayland, Qt's Wayland platform or another tool
missing; under CI=true a missing tool fails).

mutter offers no data-control and no window list to other programs: the program keeps Qt's
XWayland clipboard, which sees copies made in native windows, and the window title only where an
X11 window has the focus. Its headless seat has no keyboard until a RemoteDesktop session sends
a key; the test opens one first, and types through it.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

REGISTRATION = "^Snipcase - メモの登録$"
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
SESSION = REMOTE_DESKTOP + ".Session"
QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"
KEYSYMS = {"Return": 0xFF0D, "Shift_L": 0xFFE1}
expect = harness.expect


class Mutter(harness.Compositor):
    """A headless mutter with XWayland in a runtime folder of its own. It learns its displays
    from a command it runs (so the test reads WAYLAND_DISPLAY, DISPLAY and XAUTHORITY as mutter
    hands them to its session), and ends with that command or when stopped."""

    def __init__(self):
        super().__init__("snipcase-mutter-", "mutter.log")
        self.values = {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "GNOME"}
        self.keyboard = None

    def env(self, **extra):
        env = self.base_env()
        env.update(self.values)
        env.update(extra)
        return env

    def start(self):
        # No service activation on this bus: nothing starts behind the test's back.
        config = os.path.join(self.runtime_dir, "session-bus.conf")
        with open(config, "w") as f:
            f.write(harness.SESSION_BUS_CONFIG % os.path.join(self.runtime_dir, "bus"))
        bus = self.spawn(["dbus-daemon", "--nofork", "--nopidfile", "--print-address=1",
                          "--config-file=" + config], "dbus-daemon", stderr=subprocess.DEVNULL)
        address = harness.read_line(bus, "the session bus address").strip()
        expect(address, "dbus-daemon ended before it reported its address")
        self.values["DBUS_SESSION_BUS_ADDRESS"] = address
        ready = os.path.join(self.runtime_dir, "displays")
        # The command writes what mutter gave it, then lives as long as this test.
        report = ('printf "%s\\n%s\\n%s\\n" "$WAYLAND_DISPLAY" "$DISPLAY" "$XAUTHORITY" > "$0.new"'
                  ' && mv "$0.new" "$0" && exec tail --pid="$1" -f /dev/null')
        log = open(self.log_path, "w")
        self.proc = subprocess.Popen(
            ["mutter", "--headless", "--wayland", "--virtual-monitor", "1024x768", "--",
             "/bin/sh", "-c", report, ready, str(os.getpid())],
            env=self.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        harness.wait_until(lambda: self._alive() and os.path.exists(ready),
                           "mutter's displays")
        with open(ready) as f:
            wayland, x_display, xauthority = f.read().split("\n")[:3]
        expect(wayland and x_display.startswith(":"),
               "mutter runs no XWayland (%r, %r)" % (wayland, x_display))
        self.values.update(WAYLAND_DISPLAY=wayland, DISPLAY=x_display, XAUTHORITY=xauthority)
        return self

    def _alive(self):
        expect(self.proc.poll() is None, "mutter ended: " + self.log())
        return True

    def open_keyboard(self):
        """A RemoteDesktop session whose first key gives the seat its keyboard; keys typed
        later go through it."""
        import dbus
        bus = dbus.bus.BusConnection(self.values["DBUS_SESSION_BUS_ADDRESS"])
        manager = bus.get_object(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop")
        path = manager.CreateSession(dbus_interface=REMOTE_DESKTOP)
        self.keyboard = dbus.Interface(bus.get_object(REMOTE_DESKTOP, path), SESSION)
        self.keyboard.Start()
        self.press("Shift_L")

    def press(self, key):
        keysym = KEYSYMS.get(key) or ord(key)
        self.keyboard.NotifyKeyboardKeysym(keysym, True, signature="ub")
        self.keyboard.NotifyKeyboardKeysym(keysym, False, signature="ub")

    def type_text(self, text):
        for character in text:
            self.press(character)

    def spawn(self, argv, name, stderr=None, **extra_env):
        proc = subprocess.Popen(argv, env=self.env(**extra_env), stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=stderr, text=True, bufsize=1)
        self.procs.append((name, proc))
        return proc

    def run(self, argv):
        return subprocess.run(argv, env=self.env(), capture_output=True, text=True, timeout=60)

    def native_window(self, probe, title, text):
        """A native Wayland window (Qt on its Wayland platform) that copies text when a key is
        pressed in it."""
        window = self.spawn([probe, "window", title, text], "native window",
                            QT_QPA_PLATFORM="wayland")
        expect(harness.read_line(window, "the native window") == "shown", "no native window")
        return window

    def x11_copy(self, text):
        xclip = self.spawn(["xclip", "-quiet", "-selection", "clipboard", "-i"], "xclip",
                           stderr=subprocess.DEVNULL)
        xclip.stdin.write(text)
        xclip.stdin.close()
        return xclip

    def active_window(self):
        """XWayland's _NET_ACTIVE_WINDOW: 0 while a native window has the focus."""
        result = self.run(["xdotool", "getactivewindow"])
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else 0

    def find_windows(self, name):
        result = self.run(["xdotool", "search", "--onlyvisible", "--name", name])
        return [int(w) for w in result.stdout.split()]



def expect_record(record, subject, window, body):
    """A record with subject and window (CP932 bytes), no address, and body."""
    header, _, rest = record.partition(b"\r\n")
    expect(harness.RECORD_HEADER.match(record) is not None, "no header: %r" % record)
    expect(header.split(b"\t")[2:] == [subject, window, b""], "header fields %r" % header)
    expect(rest == body, "body %r, want %r" % (rest, body))


def test_register_native(probe, program):
    """snipcase --register, as a GNOME custom shortcut runs it: the first starts the program and
    opens the registration window with the focus, later ones ask the running copy. A copy made
    in a native window comes through XWayland and is filed with an empty window field (mutter
    tells nobody the native window's title); a copy in an X11 window gets that window's title,
    and the next native copy does not keep it."""
    mutter = Mutter()
    inst = harness.Installation(program, {"memo.Log": b""}, harness.settings_text(enabled=True))
    try:
        mutter.start()
        mutter.open_keyboard()
        rounds = [("native", "Wayland窓", "ネイティブの窓から", "one", ""),
                  ("x11", "X11の窓", "X11の窓から", "two", "X11の窓"),
                  ("native", "二つ目の窓", "second native copy", "three", "")]
        first = None
        for number, (kind, title, text, subject, window_field) in enumerate(rounds, 1):
            if kind == "native":
                # The copy is made in the window, on a key pressed there: not by a helper such
                # as wl-copy, whose own surface takes the focus for the moment of the copy.
                window = mutter.native_window(probe, title, text)
                harness.read_until(window, "active",
                                   "the native window %r to take the focus" % title)
                harness.wait_until(lambda: mutter.active_window() == 0,
                                   "XWayland to see no X11 window in front")
                mutter.press("c")
                harness.read_until(window, "copied", "the copy in %r" % title)
            else:
                window = mutter.spawn([harness.PYTHON, os.path.join(harness.HERE,
                                                                    "titled_window.py"), title],
                                      "X11 window")
                window_id = int(harness.read_line(window, "the X11 window"))
                mutter.run(["xdotool", "windowactivate", str(window_id)])
                harness.wait_until(lambda: mutter.active_window() == window_id,
                                   "the X11 window to take the focus")
                mutter.x11_copy(text)
            if first is None:
                first = mutter.spawn([inst.program, "--register"], "snipcase")
            else:
                result = mutter.run([inst.program, "--register"])
                expect(result.returncode == 0 and result.stdout == "" and result.stderr == "",
                       "--register to the running copy: %d %r %r" % (
                           result.returncode, result.stdout, result.stderr))
            registration = harness.wait_until(lambda: mutter.find_windows(REGISTRATION),
                                              "the registration window (round %d)" % number)[0]
            harness.wait_until(lambda: mutter.active_window() == registration,
                               "the registration window to have the focus (round %d)" % number)
            mutter.type_text(subject)
            mutter.press("Return")
            harness.wait_until(lambda: len(inst.records("memo.Log")) == number,
                               "record %d" % number)
            harness.wait_until(lambda: not mutter.find_windows(REGISTRATION),
                               "the registration window to hide after OK")
        records = inst.records("memo.Log")
        expect(len(records) == len(rounds), "%d records" % len(records))
        for record, (_, _, text, subject, window_field) in zip(records, rounds):
            expect_record(record, subject.encode("ascii"), window_field.encode("cp932"),
                          text.encode("cp932") + b"\r\n\r\n")
        expect(first.poll() is None, "the program ended")
    finally:
        mutter.stop()
        inst.remove()


TESTS = {"register_native": test_register_native}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in TESTS:
        print(__doc__)
        return 2
    for tool in ("mutter", "Xwayland", "xclip", "xdotool", "dbus-daemon"):
        if shutil.which(tool) is None:
            return harness.lacking(tool)
    if not os.path.exists(QT_WAYLAND_PLUGIN):
        return harness.lacking("Qt's Wayland platform (qt6-wayland)")
    missing = harness.missing_python_module("dbus")
    if missing:
        return harness.lacking(missing)
    name, probe, program = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    return harness.outcome(name, lambda: TESTS[name](probe, program))


if __name__ == "__main__":
    sys.exit(main())
