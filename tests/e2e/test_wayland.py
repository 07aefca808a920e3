#!/usr/bin/python3
"""End-to-end tests of the Wayland side connection under a headless sway (wlroots).

Usage: test_wayland.py TEST PROBE [PROGRAM]   (PROBE: the built platform_probe program;
PROGRAM: the built snipcase, for the tests of the resident program)
Exit 0 pass, 1 fail, 77 skipped (sway, XWayland, wl-copy, wtype or Qt's Wayland platform
missing; under CI=true a missing tool fails).

sway refuses to run as root, so the compositor, the probe and the Wayland clients run as the
user nobody (65534) in a runtime folder of that user. The probe is the program's clipboard
service as the backend chooser gives it: its windows on XWayland, the clipboard and the title
over the side connection.
"""
import glob
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

NOBODY = 65534
QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"
NATIVE_TITLE = "Wayland窓"
REGISTRATION = "Snipcase - メモの登録"
expect = harness.expect


def as_nobody(argv):
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + argv


class Sway(harness.Compositor):
    """A headless sway as nobody in a runtime folder of its own; with xwayland, its X display
    for the program's windows."""

    def __init__(self, xwayland):
        super().__init__("snipcase-sway-", "sway.log")
        self.xwayland = xwayland
        os.chown(self.runtime_dir, NOBODY, NOBODY)
        self.wayland_display = None
        self.x_display = None
        self.bus_address = None

    def env(self, **extra):
        env = self.base_env()
        if self.wayland_display:
            env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def start(self):
        config = os.path.join(self.runtime_dir, "config")
        with open(config, "w") as f:
            f.write("xwayland %s\n" % ("enable" if self.xwayland else "disable"))
        os.chown(config, NOBODY, NOBODY)
        self.wayland_display = None
        log = open(self.log_path, "w")
        self.proc = subprocess.Popen(
            as_nobody(["sway", "-c", config]), stdin=subprocess.DEVNULL, stdout=log,
            stderr=log, env=self.env(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                                     WLR_RENDERER="pixman"))
        log.close()
        socket = harness.wait_until(self._socket, "sway's Wayland socket")
        self.wayland_display = os.path.basename(socket)
        if self.xwayland and self.x_display is None:
            self.x_display = self._ask_x_display()
        return self

    def _socket(self):
        expect(self.proc.poll() is None, "sway ended: " + self.log())
        sockets = [path for path in glob.glob(os.path.join(self.runtime_dir, "wayland-*"))
                   if not path.endswith(".lock")]
        return sockets[0] if sockets else None

    def _ask_x_display(self):
        """sway starts XWayland for its first X client and hands DISPLAY to what it runs."""
        answer = os.path.join(self.runtime_dir, "display")
        ipc = harness.wait_until(lambda: glob.glob(os.path.join(self.runtime_dir, "sway-ipc.*")),
                                 "sway's IPC socket")[0]
        subprocess.run(as_nobody(["swaymsg", "exec", "echo $DISPLAY > " + answer]),
                       env=self.env(SWAYSOCK=ipc), check=True, capture_output=True, timeout=30)
        harness.wait_until(lambda: os.path.exists(answer) and open(answer).read().strip(),
                           "the XWayland display from sway")
        display = open(answer).read().strip()
        expect(display.startswith(":"), "sway runs no XWayland (DISPLAY %r)" % display)
        return display

    def start_tray(self):
        """A session bus of nobody's with a StatusNotifierWatcher on it (fake_sni_host.py), as a
        panel such as waybar offers; programs spawned afterwards use the bus. Returns the
        watcher, which prints "registered ..." for each icon."""
        config = os.path.join(self.runtime_dir, "session-bus.conf")
        with open(config, "w") as f:
            f.write(harness.SESSION_BUS_CONFIG % os.path.join(self.runtime_dir, "bus"))
        # stderr is dropped: it warns that it cannot raise its file limit.
        bus = self.spawn(["dbus-daemon", "--nofork", "--nopidfile", "--print-address=1",
                          "--config-file=" + config], "dbus-daemon", stderr=subprocess.DEVNULL)
        self.bus_address = harness.read_line(bus, "the session bus address").strip()
        expect(self.bus_address, "dbus-daemon ended before it reported its address")
        watcher = self.spawn([harness.PYTHON, os.path.join(harness.HERE, "fake_sni_host.py")],
                             "fake_sni_host")
        expect(harness.read_line(watcher, "the fake watcher") == "ready", "no fake watcher")
        return watcher

    def swaymsg(self, command):
        ipc = glob.glob(os.path.join(self.runtime_dir, "sway-ipc.*"))[0]
        result = subprocess.run(as_nobody(["swaymsg", command]), env=self.env(SWAYSOCK=ipc),
                                capture_output=True, text=True, timeout=30)
        expect(result.returncode == 0, "swaymsg %r: %s%s" % (command, result.stdout,
                                                              result.stderr))

    def keys(self, *argv):
        """Keys through the virtual keyboard, as wtype takes them. The pause first keeps Qt
        from losing the first key to the keymap the new keyboard brings."""
        result = subprocess.run(as_nobody(["wtype", "-s", "300"] + list(argv)), env=self.env(),
                                capture_output=True, text=True, timeout=30)
        expect(result.returncode == 0, "wtype %r: %s" % (argv, result.stderr))

    def spawn(self, argv, name, stderr=None, **extra_env):
        proc = subprocess.Popen(as_nobody(argv), env=self.env(**extra_env),
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr,
                                text=True, bufsize=1)
        self.procs.append((name, proc))
        return proc

    def native_window(self, probe, title, text=None):
        """A native Wayland window; with text, one that copies it when a key is pressed in it
        and says "active" when it gets the focus, "copied" when it copied."""
        argv = [probe, "window", title] + ([text] if text is not None else [])
        window = self.spawn(argv, "native window", QT_QPA_PLATFORM="wayland")
        expect(harness.read_line(window, "the native window") == "shown", "no native window")
        return window

    def copy(self, text):
        """A copy made by a native Wayland client (wl-copy serves it over data-control)."""
        return self.spawn(["wl-copy", "--foreground", text], "wl-copy")

    def copy_file(self, path):
        """A copy of a file's bytes (as text/plain;charset=utf-8 and its kin)."""
        with open(path, "rb") as data:
            proc = subprocess.Popen(as_nobody(["wl-copy", "--foreground", "--type",
                                               "text/plain;charset=utf-8"]),
                                    env=self.env(), stdin=data, stdout=subprocess.DEVNULL)
        self.procs.append(("wl-copy", proc))
        return proc

    def stop_compositor(self):
        harness.stop_process(self.proc)
        harness.wait_until(lambda: self._socket_gone(), "sway's socket to go")

    def _socket_gone(self):
        return not glob.glob(os.path.join(self.runtime_dir, "wayland-*[0-9]"))



def focused_title(sway):
    """The name of the window sway has focused, from its tree."""
    ipc = glob.glob(os.path.join(sway.runtime_dir, "sway-ipc.*"))[0]
    tree = json.loads(subprocess.run(as_nobody(["swaymsg", "-t", "get_tree"]),
                                     env=sway.env(SWAYSOCK=ipc), capture_output=True, text=True,
                                     timeout=30).stdout)
    nodes = [tree]
    while nodes:
        node = nodes.pop()
        if node.get("focused") and node.get("type") in ("con", "floating_con"):
            return node.get("name")
        nodes += node.get("nodes", []) + node.get("floating_nodes", [])
    return None


def start_source(sway, probe, **display):
    proc = sway.spawn([probe, "source"], "probe", **display)
    expect(harness.read_line(proc, "the probe") == "ready", "probe did not start")
    return proc


def test_native_copy(probe):
    sway = Sway(xwayland=True)
    try:
        sway.start()
        # The probe's windows are XWayland's (Qt on xcb), its clipboard comes from Wayland.
        proc = start_source(sway, probe, DISPLAY=sway.x_display)
        sway.native_window(probe, NATIVE_TITLE)
        sway.copy("ネイティブのコピー")
        has_text, title, url, stopped, _ = harness.change_with_text(proc, "ネイティブのコピー")
        expect(title == NATIVE_TITLE, "title %r, want %r" % (title, NATIVE_TITLE))
        expect(url == "" and not stopped, "url %r, stopped %r" % (url, stopped))
        # A character CP932 cannot hold becomes "?", as on X11.
        sway.copy("emoji \U0001F600 end")
        harness.change_with_text(proc, "emoji ? end")
        # A second native window: the title follows the focus.
        sway.native_window(probe, "二つ目")
        sway.copy("second window")
        _, title, _, _, _ = harness.change_with_text(proc, "second window")
        expect(title == "二つ目", "title after the focus moved: %r" % title)
        # A copy in an X11 window (on XWayland) gets that window's title, also from foreign-toplevel
        # management.
        x11_window = sway.spawn([harness.PYTHON, os.path.join(harness.HERE, "titled_window.py"),
                                 "X11の窓"], "X11 window", DISPLAY=sway.x_display)
        expect(harness.read_line(x11_window, "the X11 window").isdigit(), "no X11 window")
        harness.wait_until(lambda: focused_title(sway) == "X11の窓", "the X11 window to get the focus")
        xclip = sway.spawn(["xclip", "-quiet", "-selection", "clipboard", "-i"], "xclip",
                           stderr=subprocess.DEVNULL, DISPLAY=sway.x_display)
        xclip.stdin.write("X11からのコピー")
        xclip.stdin.close()
        _, title, _, _, _ = harness.change_with_text(proc, "X11からのコピー")
        expect(title == "X11の窓", "title of an X11 copy: %r" % title)
        # The program's own copy reaches native clients (no X11 window has the focus here).
        setter = sway.spawn([probe, "set", "プログラムから"], "setter", DISPLAY=sway.x_display)
        expect(harness.read_line(setter, "the setter") == "set", "setter did not start")
        pasted = subprocess.run(as_nobody(["wl-paste", "--no-newline"]), env=sway.env(),
                                capture_output=True, timeout=30)
        expect(pasted.stdout.decode("utf-8") == "プログラムから",
               "wl-paste gave %r (%s)" % (pasted.stdout, pasted.stderr))
        harness.change_with_text(proc, "プログラムから")
    finally:
        sway.stop()


def test_big_text(probe):
    """A hundred megabytes come through the pipe while the event loop runs, as on X11."""
    sway = Sway(xwayland=True)
    try:
        sway.start()
        proc = start_source(sway, probe, DISPLAY=sway.x_display)
        sway.native_window(probe, NATIVE_TITLE)
        text = "あいうえお漢字" * (100 * 1000 * 1000 // 21) + "end"
        path = os.path.join(sway.runtime_dir, "big.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        os.chown(path, NOBODY, NOBODY)
        sway.copy_file(path)
        while True:
            has_text, title, _, _, got = harness.next_change(proc, "the big text")
            if has_text and got.endswith("end"):
                break
        expect(len(got) == len(text) and got == text,
               "big text came back with %d characters, want %d" % (len(got), len(text)))
        expect(title == NATIVE_TITLE, "title %r" % title)
        # The loop stayed free: a small copy after it is seen as well.
        sway.copy("small after big")
        harness.change_with_text(proc, "small after big")
    finally:
        sway.stop()


def test_silent_owner(probe):
    """An owner that never writes is given up: the change comes without text, and the next
    copy is seen as usual."""
    sway = Sway(xwayland=True)
    try:
        sway.start()
        proc = start_source(sway, probe, DISPLAY=sway.x_display)
        sway.native_window(probe, NATIVE_TITLE)
        sway.copy("before the silent owner")
        harness.change_with_text(proc, "before the silent owner")
        silent = sway.spawn([probe, "silent"], "silent owner")
        expect(harness.read_line(silent, "the silent owner") == "set", "silent owner failed")
        expect(harness.read_line(silent, "a reader") == "asked", "nobody asked for the text")
        has_text, title, _, _, text = harness.next_change(proc, "the silent owner given up")
        expect(not has_text and text == "", "given-up change: text %r" % text)
        expect(title == NATIVE_TITLE, "title %r" % title)
        sway.copy("after the silent owner")
        harness.change_with_text(proc, "after the silent owner")
    finally:
        sway.stop()


def test_compositor_restart(probe):
    # The probe's windows on a separate X server, so that it outlives the compositor.
    sway = Sway(xwayland=False)
    with harness.Desktop(window_manager=False, tray=False) as desk:
        try:
            sway.start()
            proc = start_source(sway, probe, DISPLAY=desk.display_name)
            sway.native_window(probe, NATIVE_TITLE)
            sway.copy("before the restart")
            _, title, _, _, _ = harness.change_with_text(proc, "before the restart")
            expect(title == NATIVE_TITLE, "title %r" % title)
            for _, client in sway.procs[1:]:
                harness.stop_process(client)
            del sway.procs[1:]
            sway.stop_compositor()
            # The X11 clipboard takes over at once.
            owner = desk.set_clipboard("while it is gone")
            harness.change_with_text(proc, "while it is gone")
            desk.clear_clipboard(owner)
            expect(proc.poll() is None, "the probe ended with the compositor")
            # The compositor comes back on the same socket; the side connection follows.
            sway.start()
            sway.native_window(probe, NATIVE_TITLE)
            for attempt in range(40):
                copy = sway.copy("after the restart %d" % attempt)
                try:
                    _, title, _, _, _ = harness.change_with_text(proc, "after the restart %d"
                                                                % attempt, 1.0)
                    break
                except TimeoutError:
                    harness.stop_process(copy)
            else:
                raise AssertionError("no copy seen after the compositor came back")
            expect(title == NATIVE_TITLE, "title after the restart %r" % title)
        finally:
            sway.stop()


def test_no_xwayland(probe):
    """Without XWayland (no DISPLAY) the program is a Wayland client itself, with the same side
    connection: copies and titles of native windows come, and its own copy reaches them."""
    sway = Sway(xwayland=False)
    try:
        sway.start()
        proc = start_source(sway, probe)
        sway.native_window(probe, NATIVE_TITLE)
        sway.copy("XWaylandなしのコピー")
        _, title, _, _, _ = harness.change_with_text(proc, "XWaylandなしのコピー")
        expect(title == NATIVE_TITLE, "title %r, want %r" % (title, NATIVE_TITLE))
        setter = sway.spawn([probe, "set", "ネイティブから"], "setter")
        expect(harness.read_line(setter, "the setter") == "set", "setter did not start")
        pasted = subprocess.run(as_nobody(["wl-paste", "--no-newline"]), env=sway.env(),
                                capture_output=True, timeout=30)
        expect(pasted.stdout.decode("utf-8") == "ネイティブから",
               "wl-paste gave %r (%s)" % (pasted.stdout, pasted.stderr))
    finally:
        sway.stop()



def nobodys_installation(program):
    """A copy of the resident program with one empty category "memo", in a folder of the user
    nobody, who runs it (the instance guard answers its own user only)."""
    inst = harness.Installation(program, {"memo.Log": b""})
    for folder, _, files in os.walk(inst.dir):
        os.chown(folder, NOBODY, NOBODY)
        for name in files:
            os.chown(os.path.join(folder, name), NOBODY, NOBODY)
    return inst


def expect_record(record, subject, window, body):
    """A record with subject and window (CP932 bytes), no address, and body."""
    header, _, rest = record.partition(b"\r\n")
    expect(harness.RECORD_HEADER.match(record) is not None, "no header: %r" % record)
    expect(header.split(b"\t")[2:] == [subject, window, b""], "header fields %r" % header)
    expect(rest == body, "body %r, want %r" % (rest, body))


def test_register_bindsym(probe, program):
    """snipcase --register bound to a key with bindsym, the program running with its icon in a
    panel's tray: the key opens the registration window with the focus, the typed subject lands
    in it, and OK files the copy made in a native window with that window's title. A second
    round from another native window shows the hidden window again, with the focus."""
    sway = Sway(xwayland=True)
    inst = nobodys_installation(program)
    try:
        sway.start()
        watcher = sway.start_tray()
        resident = sway.spawn([inst.program], "snipcase", stderr=subprocess.DEVNULL,
                              DISPLAY=sway.x_display)
        line = harness.read_line(watcher, "the program's tray icon")
        expect(line.startswith("registered "), "the fake watcher said %r" % line)
        sway.swaymsg("bindsym ctrl+alt+r exec %s --register" % inst.program)
        rounds = [(NATIVE_TITLE, "ネイティブの窓から", "one"),
                  ("二つ目の窓", "second native copy", "two")]
        for number, (title, text, subject) in enumerate(rounds, 1):
            # The copy is made in the window, on a key pressed there.
            window = sway.native_window(probe, title, text)
            harness.read_until(window, "active", "%r to have the focus" % title)
            sway.keys("c")
            harness.read_until(window, "copied", "the copy in %r" % title)
            sway.keys("-M", "ctrl", "-M", "alt", "r", "-m", "alt", "-m", "ctrl")
            harness.wait_until(lambda: focused_title(sway) == REGISTRATION,
                               "the registration window to have the focus (round %d)" % number)
            sway.keys(subject, "-k", "Return")
            harness.wait_until(lambda: len(inst.records("memo.Log")) == number,
                               "record %d" % number)
            harness.wait_until(lambda: focused_title(sway) != REGISTRATION,
                               "the registration window to hide after OK")
        records = inst.records("memo.Log")
        expect(len(records) == len(rounds), "%d records" % len(records))
        for record, (title, text, subject) in zip(records, rounds):
            expect_record(record, subject.encode("ascii"), title.encode("cp932"),
                          text.encode("cp932") + b"\r\n\r\n")
        expect(resident.poll() is None, "the program ended")
    finally:
        sway.stop()
        inst.remove()


TESTS = {"native_copy": test_native_copy, "big_text": test_big_text,
         "silent_owner": test_silent_owner, "compositor_restart": test_compositor_restart,
         "no_xwayland": test_no_xwayland}
# The tests of the resident program; they get the probe and the program.
RESIDENT_TESTS = {"register_bindsym": test_register_bindsym}


def main():
    resident = len(sys.argv) == 4 and sys.argv[1] in RESIDENT_TESTS
    if not resident and (len(sys.argv) != 3 or sys.argv[1] not in TESTS):
        print(__doc__)
        return 2
    tools = ("sway", "Xwayland", "wl-copy", "wl-paste", "swaymsg", "setpriv", "xclip")
    if resident:
        tools += ("wtype", "dbus-daemon")
    for tool in tools:
        if shutil.which(tool) is None:
            return harness.lacking(tool)
    if resident:
        missing = harness.missing_python_module("dbus", "gi")
        if missing:
            return harness.lacking(missing)
    if not os.path.exists(QT_WAYLAND_PLUGIN):
        return harness.lacking("Qt's Wayland platform (qt6-wayland)")
    if sys.argv[1] == "compositor_restart":
        missing = harness.missing_desktop_tool(extra=())
        if missing:
            return harness.lacking(missing)
    if os.geteuid() != 0:
        return harness.lacking("root (to run sway as another user)")
    name, probe = sys.argv[1], os.path.abspath(sys.argv[2])
    if resident:
        program = os.path.abspath(sys.argv[3])
        return harness.outcome(name, lambda: RESIDENT_TESTS[name](probe, program))
    return harness.outcome(name, lambda: TESTS[name](probe))


if __name__ == "__main__":
    sys.exit(main())
