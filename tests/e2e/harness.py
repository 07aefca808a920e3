"""End-to-end harness: a private X desktop (Xvfb, openbox, trayer) and the tools to drive a
program on it as a user would. Run with /usr/bin/python3 (it has python3-xlib).

    import harness
    with harness.Desktop() as desk:                     # Xvfb + openbox + trayer
        app = desk.spawn(["build/test/bin/snipcase"])     # runs with desk.env (DISPLAY, ...)
        desk.wait_for(lambda: desk.tray_icon("snipcase"), "tray icon")
        desk.set_clipboard("memo text", url="https://example.org/")
        win = desk.open_titled_window("Example - Netscape")
        desk.press_key("ctrl+alt+c")
        desk.wait_for(lambda: desk.window_visible("Snipcase - メモの登録"), "registration window")
        desk.type_text("subject"); desk.press_key("Return")
        line = harness.read_line(app, "the program's output")  # never blocks forever
        desk.click_tray_icon("snipcase")                # left click; button=3 for the menu

Every wait asks X (or the process) and gives up with a TimeoutError naming what it waited
for; nothing sleeps a fixed time except the 450 ms spacing between tray clicks, which keeps
two single clicks from becoming a double click. The timeouts are generous (a minute) because
the tests share a loaded machine: a wait that takes milliseconds alone can take seconds there.

Functions for one-off scripts: start_desktop() -> Desktop, stop_desktop(desk).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import queue
import tempfile
import threading
import time

from Xlib import X, display

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
DEFAULT_TIMEOUT = 60.0
TRAY_CLICK_SPACING = 0.45


# A session bus of the test's own: no service files, so nothing is started behind its back.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def wait_until(predicate, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Polls predicate until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(interval)


# The window managers a desktop can run: openbox (the default) and KWin, whose focus stealing
# prevention refuses to focus a window that asks for it without a recent user time. KWin gets
# its own configuration folders and no compositing (nothing to draw for: Xvfb).
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], {}),
    "kwin": (["kwin_x11", "--replace"], {"KWIN_COMPOSE": "N"}),
}


class Desktop:
    """A private X desktop. Use as a context manager, or call start() and stop().
    window_manager: True (openbox), a name in WINDOW_MANAGERS, or False for none."""

    def __init__(self, window_manager=True, tray=True, wm_config=None):
        self.want_wm = "openbox" if window_manager is True else window_manager
        self.wm_config = wm_config or {}  # file name in XDG_CONFIG_HOME -> text
        self.want_tray = tray
        self.procs = []       # (name, Popen) started by us, stopped in reverse order
        self.runtime_dir = None
        self.display_name = None
        self.env = None
        self.x = None
        self.last_tray_click = 0.0

    # ----- lifecycle -----
    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        # A desktop that fails half-way is stopped here: the caller's with-block never runs
        # its exit then, and an orphaned Xvfb or window manager must not outlive the test.
        try:
            return self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        if threading.current_thread() is threading.main_thread():
            # ctest and users end a test with SIGTERM: unwind so that stop() still runs.
            signal.signal(signal.SIGTERM, _exit_on_terminate)
        self.runtime_dir = tempfile.mkdtemp(prefix="snipcase-e2e-")
        os.chmod(self.runtime_dir, 0o700)
        self._start_xvfb()
        env = dict(os.environ)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        env.update(DISPLAY=self.display_name, XDG_RUNTIME_DIR=self.runtime_dir,
                   HOME=os.environ.get("HOME", self.runtime_dir), LANG="C.UTF-8")
        self.env = env
        self.x = display.Display(self.display_name)
        if self.want_wm:
            argv, wm_env = WINDOW_MANAGERS[self.want_wm]
            config = {name: os.path.join(self.runtime_dir, name.lower())
                      for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME")}
            os.makedirs(config["XDG_CONFIG_HOME"])
            for file_name, text in self.wm_config.items():
                with open(os.path.join(config["XDG_CONFIG_HOME"], file_name), "w") as f:
                    f.write(text)
            self.spawn(argv, name=self.want_wm, quiet=True, env=dict(config, **wm_env))
            wait_until(self._wm_running, "the window manager (_NET_SUPPORTING_WM_CHECK)")
        if self.want_tray:
            self.start_tray()
        return self

    def start_tray(self):
        """Starts the XEmbed tray host (trayer) and waits until it owns the tray selection;
        also for a tray that comes after the programs."""
        self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                    "--height", "32", "--SetDockType", "true", "--expand", "true"],
                   name="trayer", quiet=True)
        wait_until(self._tray_owned, "the tray host (_NET_SYSTEM_TRAY_S0 owner)")

    def start_session_bus(self):
        """Starts a private D-Bus session bus (no service activation) and puts its address
        into env, so that programs spawned afterwards use it. Returns the address."""
        config = os.path.join(self.runtime_dir, "session-bus.conf")
        with open(config, "w") as f:
            f.write(SESSION_BUS_CONFIG % os.path.join(self.runtime_dir, "bus"))
        # stderr is dropped: as root it warns that it cannot raise its file limit.
        bus = subprocess.Popen(["dbus-daemon", "--nofork", "--nopidfile", "--print-address=1",
                                "--config-file=" + config], env=self.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.procs.append(("dbus-daemon", bus))
        address = read_line(bus, "the session bus address").strip()
        if not address:
            raise RuntimeError("dbus-daemon ended before it reported its address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        return address

    def stop_clients(self):
        """Ends the programs started on this desktop and closes the test's X connection."""
        for name, proc in reversed(self.procs):
            stop_process(proc)
        self.procs.clear()
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None

    def stop(self):
        self.stop_clients()
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            self.runtime_dir = None

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten",
             "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(("Xvfb", proc))
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it reported a display")
                number += chunk
        self.display_name = ":" + number.decode().strip()

    def _wm_running(self):
        root = self.x.screen().root
        prop = root.get_full_property(self.x.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
        return prop is not None and len(prop.value) > 0

    def _tray_owned(self):
        owner = self.x.get_selection_owner(self.x.intern_atom("_NET_SYSTEM_TRAY_S0"))
        return owner not in (0, X.NONE) and getattr(owner, "id", owner) != 0

    # ----- processes -----
    def spawn(self, argv, name=None, quiet=False, stdin=subprocess.PIPE, env=None):
        """Starts argv on this desktop; stopped by stop() unless stopped before. stdout is a
        text pipe (line by line) unless quiet."""
        proc = subprocess.Popen(
            argv, env=dict(self.env, **(env or {})), stdin=stdin,
            stdout=subprocess.DEVNULL if quiet else subprocess.PIPE,
            stderr=subprocess.DEVNULL if quiet else None, text=True, bufsize=1)
        self.procs.append((name or os.path.basename(argv[0]), proc))
        return proc

    def run(self, argv, timeout=DEFAULT_TIMEOUT, **kwargs):
        """Runs argv to its end on this desktop; returns CompletedProcess (text output)."""
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              timeout=timeout, **kwargs)

    # ----- clipboard -----
    def set_clipboard(self, text, url=None, formats=("firefox", "chromium")):
        """Puts text on CLIPBOARD, with url in the browsers' address formats when given.
        text may be bytes, offered as they are (not necessarily UTF-8).
        Returns the owner process; it stays until clear_clipboard() or another owner."""
        if isinstance(text, bytes):
            path = os.path.join(self.runtime_dir, "clipboard-%d.bin" % len(self.procs))
            with open(path, "wb") as f:
                f.write(text)
            source = ["--text-file", path]
        else:
            source = ["--text", text]
        argv = [PYTHON, os.path.join(HERE, "clipboard_owner.py")] + source + [
                "--formats", ",".join(formats)]
        if url:
            argv += ["--url", url]
        owner = self.spawn(argv, name="clipboard_owner")
        line = read_line(owner, "the clipboard owner").strip()
        if line != "ready":
            raise RuntimeError("clipboard owner did not start: " + repr(line))
        return owner

    def clear_clipboard(self, owner):
        """Ends a clipboard owner: the clipboard then holds nothing."""
        stop_process(owner)

    # ----- windows -----
    def open_titled_window(self, title, net_wm_name=True):
        """Opens a window titled title, waits until the window manager made it active, and
        returns (process, window id)."""
        argv = [PYTHON, os.path.join(HERE, "titled_window.py"), title]
        if not net_wm_name:
            argv.append("--no-net-wm-name")
        proc = self.spawn(argv, name="titled_window")
        window = int(read_line(proc, "the titled window"))
        self.activate_window(window)
        return proc, window

    def active_window(self):
        prop = self.x.screen().root.get_full_property(self.x.intern_atom("_NET_ACTIVE_WINDOW"),
                                                      X.AnyPropertyType)
        return prop.value[0] if prop is not None and len(prop.value) else 0

    def activate_window(self, window):
        self.run(["xdotool", "windowactivate", str(window)])
        wait_until(lambda: self.active_window() == window, "window %d to be active" % window)

    def find_windows(self, name=None, classname=None, visible=True):
        """Window ids matching the title (a regular expression, as xdotool takes it) or the
        class name."""
        argv = ["xdotool", "search"]
        if visible:
            argv.append("--onlyvisible")
        if name is not None:
            argv += ["--name", name]
        elif classname is not None:
            argv += ["--classname", classname]
        result = self.run(argv)
        return [int(w) for w in result.stdout.split()]

    def window_name(self, window):
        """The window's _NET_WM_NAME (what taskbars and window lists show), or None."""
        prop = self.x.create_resource_object("window", window).get_full_property(
            self.x.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
        return bytes(prop.value).decode("utf-8") if prop is not None else None

    def window_visible(self, name):
        """True when a mapped window has a title matching name."""
        return bool(self.find_windows(name=name))

    def window_geometry(self, window):
        """(x, y, width, height) of window in root coordinates."""
        values = {}
        for line in self.run(["xdotool", "getwindowgeometry", "--shell", str(window)]).stdout.split():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    # ----- keyboard and mouse -----
    def press_key(self, combo):
        """Presses a key combination as xdotool names it: "ctrl+alt+c", "Return", "Escape"."""
        self.run(["xdotool", "key", combo])

    def type_text(self, text):
        self.run(["xdotool", "type", "--delay", "20", text])

    def tray_icon(self, classname):
        """Window id of the program's tray icon (a small window of its class), or 0."""
        for window in self.find_windows(classname=classname):
            _, _, width, height = self.window_geometry(window)
            if width <= 48 and height <= 48:
                return window
        return 0

    def _embedded_icon(self, classname):
        """(window, geometry) of the tray icon once the tray host has embedded it (its
        parent is no longer the root window) and it sits still: the host may still move it
        while it makes room. None before that."""
        window = self.tray_icon(classname)
        if not window:
            return None
        try:
            parent = self.x.create_resource_object("window", window).query_tree().parent
        except Exception:  # the window went away between the two questions
            return None
        if parent.id == self.x.screen().root.id:
            return None
        first = self.window_geometry(window)
        time.sleep(0.05)
        return (window, first) if self.window_geometry(window) == first else None

    def _pointer_over(self, window):
        """True when window is on the path from the root down to the window under the
        pointer (the one that gets the press)."""
        current = self.x.screen().root
        try:
            while True:
                child = current.query_pointer().child
                if child in (0, X.NONE) or getattr(child, "id", child) == 0:
                    return False
                if child.id == window:
                    return True
                current = child
        except Exception:  # a window on the path went away: ask again
            return False

    def click_tray_icon(self, classname, button=1, double=False):
        """Clicks the centre of the program's tray icon, once the icon is embedded and the
        pointer is seen over it. Clicks are spaced 450 ms apart so that two single clicks
        never merge into a double click."""
        window, (x, y, width, height) = wait_until(
            lambda: self._embedded_icon(classname), "the embedded tray icon of " + classname)
        wait = self.last_tray_click + TRAY_CLICK_SPACING - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        cx, cy = x + width // 2, y + height // 2
        # Moving off and back makes sure the program sees the pointer enter its icon before
        # the press, as it would with a real mouse. No --sync: it never returns when the
        # pointer is already there.
        self.run(["xdotool", "mousemove", str(cx - 3), str(cy)])
        self.run(["xdotool", "mousemove", str(cx), str(cy)])
        wait_until(lambda: self._pointer_over(window), "the pointer over the tray icon")
        argv = ["xdotool", "click"]
        if double:
            argv += ["--repeat", "2", "--delay", "80"]
        self.run(argv + [str(button)])
        self.last_tray_click = time.monotonic()

    def popup_shown(self, classname):
        """True when a window of classname larger than a tray icon is shown: its popup menu
        (the program's other windows have titles and are looked for by them)."""
        for window in self.find_windows(classname=classname):
            _, _, width, height = self.window_geometry(window)
            if width > 48 and height > 48:
                return True
        return False

    def open_tray_menu(self, classname):
        """Right-clicks the tray icon and waits for the popup menu. A click the program never
        saw (it can be lost on a loaded machine) is repeated once, as a user would when
        nothing opens; the menu must then show."""
        self.click_tray_icon(classname, button=3)
        try:
            wait_until(lambda: self.popup_shown(classname), "the tray menu", timeout=15.0)
            return
        except TimeoutError:
            pass
        self.click_tray_icon(classname, button=3)
        wait_until(lambda: self.popup_shown(classname), "the tray menu")

    def wait_for(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        return wait_until(predicate, what, timeout)


def _exit_on_terminate(signum, frame):
    raise SystemExit(128 + signum)


def missing_desktop_tool(window_manager="openbox", extra=()):
    """The first program a desktop needs (or of extra) that is not installed, or None. A test
    that gets a name reports it with lacking()."""
    for tool in ("Xvfb", WINDOW_MANAGERS[window_manager][0][0], "trayer", "xdotool") + tuple(extra):
        if shutil.which(tool) is None:
            return tool
    return None


def missing_python_module(*names):
    """The first of the Python modules names that cannot be imported, or None."""
    for name in names:
        try:
            __import__(name)
        except ImportError:
            return "python module " + name
    return None


def lacking(what):
    """Exit code for a test that cannot run because what is missing: a failure under CI=true
    (CI must have everything), else 77 (skipped), with one line naming it."""
    if os.environ.get("CI") == "true":
        print("FAIL: %s is not installed (scripts/deps.sh installs it)" % what)
        return 1
    print("skipped: %s is not installed" % what)
    return 77


def outcome(name, body):
    """Runs body() and returns the test's exit code: 1 with one FAIL line when it fails by an
    assertion or a wait that ran out, else 0 with a PASS line."""
    try:
        body()
    except (AssertionError, TimeoutError, subprocess.TimeoutExpired) as failure:
        print("FAIL %s: %s" % (name, failure))
        return 1
    print("PASS", name)
    return 0


def run_tests(tests, usage):
    """The main() of a test script called as SCRIPT TEST PROGRAM: runs tests[TEST](desk,
    PROGRAM) on a fresh desktop and returns the exit code (2 for a wrong call)."""
    if len(sys.argv) != 3 or sys.argv[1] not in tests:
        print(usage)
        return 2
    missing = missing_desktop_tool()
    if missing:
        return lacking(missing)
    name, program = sys.argv[1], os.path.abspath(sys.argv[2])

    def body():
        with Desktop() as desk:
            tests[name](desk, program)
    return outcome(name, body)


def read_line(proc, what="a line", timeout=DEFAULT_TIMEOUT):
    """Next line (without its newline) that proc wrote to stdout; "" once it ended.
    Raises TimeoutError naming what when nothing comes in time."""
    lines = getattr(proc, "_snipcase_lines", None)
    if lines is None:
        lines = proc._snipcase_lines = queue.Queue()

        def pump():
            for line in proc.stdout:
                lines.put(line.rstrip("\n"))
            lines.put(None)

        threading.Thread(target=pump, daemon=True).start()
    try:
        line = lines.get(timeout=timeout)
    except queue.Empty:
        raise TimeoutError("timed out waiting for " + what) from None
    if line is None:
        lines.put(None)  # stay at the end for later calls
        return ""
    return line


def read_until(proc, wanted, what, timeout=DEFAULT_TIMEOUT):
    """Reads proc's lines up to the line wanted; fails when proc ends first."""
    while True:
        line = read_line(proc, what, timeout)
        if line == "" and proc.poll() is not None:
            raise AssertionError("the process ended before " + what)
        if line == wanted:
            return


class Compositor:
    """A compositor run headless for a test, in a runtime folder of its own that is also the
    programs' HOME, with its log there; stop() ends the test's programs, then the compositor
    (self.proc), and removes the folder."""

    def __init__(self, prefix, log_name):
        self.runtime_dir = tempfile.mkdtemp(prefix=prefix)
        os.chmod(self.runtime_dir, 0o700)
        self.log_path = os.path.join(self.runtime_dir, log_name)
        self.procs = []
        self.proc = None

    def base_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime_dir,
                "XDG_RUNTIME_DIR": self.runtime_dir, "LANG": "C.UTF-8"}

    def log(self):
        try:
            with open(self.log_path) as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def stop(self):
        for _, proc in reversed(self.procs):
            stop_process(proc)
        self.procs.clear()
        if self.proc is not None:
            stop_process(self.proc)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


def stop_process(proc, grace=5.0):
    """Stops one process we started, by its own pid: closes its stdin, then SIGTERM, then
    SIGKILL. Returns its exit code."""
    if proc.poll() is None:
        try:
            if proc.stdin:
                proc.stdin.close()
        except OSError:
            pass
        try:
            proc.wait(timeout=0.5)
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
    if getattr(proc, "_snipcase_lines", None) is None:
        for stream in (proc.stdout, proc.stderr):
            if stream:
                stream.close()
    return proc.returncode


def next_change(proc, what="a clipboard change", timeout=DEFAULT_TIMEOUT):
    """The next clipboard change the platform probe's source mode printed, as
    (has_text, title, url, stopped, text)."""
    line = read_line(proc, what, timeout=timeout)
    expect(line.startswith("change "), "unexpected probe output %r" % line)
    has_text, _, rest = line[len("change "):].partition(" ")
    title, url, stopped, text = rest.split("\t")
    return has_text == "1", title, url, stopped == "1", text


def change_with_text(proc, text, timeout=DEFAULT_TIMEOUT):
    """Skips the notices of ownership hand-over until the change that shows text."""
    while True:
        change = next_change(proc, "a clipboard change with %r" % text[:40], timeout)
        if change[0] and change[4] == text:
            return change


def expect(condition, message):
    """Fails the running test with message unless condition holds."""
    if not condition:
        raise AssertionError(message)


# Windows of the resident program, found by their titles (regular expressions).
CHOOSER_TITLE = r"^\[分類の選択\]$"


def settings_text(enabled=False, key="C", ctrl=True, shift=False, alt=True, last=None):
    """A settings file's text: the hot key settings, single-click mode, and LastName."""
    lines = ["[Options]", "HotKeyEnabled=%d" % enabled, "HotKeyChar=" + key,
             "UseHotKeyCtrl=%d" % ctrl, "UseHotKeyShift=%d" % shift, "UseHotKeyAlt=%d" % alt,
             "SingleClickMode=1"]
    if last is not None:
        lines += ["[Files]", "LastName=" + last]
    return "\r\n".join(lines) + "\r\n"


def wait_window(desk, title, what):
    """Waits for a window titled title (a regular expression) and returns it. Its
    _NET_WM_NAME, which taskbars show, must be the title too: nothing appended."""
    windows = desk.wait_for(lambda: desk.find_windows(name=title), what)
    name = desk.window_name(windows[0])
    expect(name is not None and re.fullmatch(title, name), "%s is named %r" % (what, name))
    return windows[0]


def wait_gone(desk, title, what):
    desk.wait_for(lambda: not desk.find_windows(name=title), what + " to close")


def wait_active(desk, window, what):
    desk.wait_for(lambda: desk.active_window() == window, what + " to have the focus")


def tray_menu(desk, program_name, *keys):
    """Opens the resident menu of the copy named program_name with a right click on its tray
    icon and walks the menu by its access keys."""
    desk.open_tray_menu(program_name)
    for key in keys:
        desk.press_key(key)


def choose(desk, row):
    """Picks row (0-based) in the category chooser with the keyboard and presses Enter."""
    chooser = wait_window(desk, CHOOSER_TITLE, "the category chooser")
    wait_active(desk, chooser, "the category chooser")
    for _ in range(row):
        desk.press_key("Down")
    desk.press_key("Return")
    wait_gone(desk, CHOOSER_TITLE, "the category chooser")


# A record header as the program writes it: the marker, the date and the time.
RECORD_HEADER = re.compile(rb"[!~]HEaDER \d\d(?:\d\d)?/\d\d/\d\d\t\d\d:\d\d:\d\d\t")


class Installation:
    """A copy of the program in a directory of its own, with Logs/ and a settings file beside
    it, as a user who unpacked it would have. The copy gets a file name of its own, so that its
    single-instance guard and its window class never meet a copy the user runs.

    files maps file names in Logs/ to their bytes; settings is the settings file's text (ASCII)
    or bytes, none written when empty."""

    def __init__(self, built, files=None, settings="", name=None, prefix="snipcase-e2e-"):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.name = name or "snipcase_e2e_%d" % os.getpid()
        self.program = os.path.join(self.dir, self.name)
        shutil.copy2(built, self.program)
        self.logs = os.path.join(self.dir, "Logs")
        os.mkdir(self.logs)
        for file_name, data in (files or {}).items():
            with open(self.path(file_name), "wb") as f:
                f.write(data)
        self.ini = self.program + ".ini"
        if settings:
            with open(self.ini, "wb") as f:
                f.write(settings if isinstance(settings, bytes) else settings.encode("ascii"))
        self.proc = None

    def start(self, desk):
        """Starts the copy on desk and waits for its tray icon; returns the process."""
        self.proc = desk.spawn([self.program], name=self.name)
        desk.wait_for(lambda: desk.tray_icon(self.name), "the tray icon")
        return self.proc

    def path(self, file_name):
        return os.path.join(self.logs, file_name)

    def files(self):
        return sorted(os.listdir(self.logs))

    def read(self, file_name):
        with open(self.path(file_name), "rb") as f:
            return f.read()

    def records(self, file_name):
        """The records of a category file, each from its header line to the next one."""
        data = self.read(file_name)
        starts = [m.start() for m in RECORD_HEADER.finditer(data)]
        return [data[s:e] for s, e in zip(starts, starts[1:] + [len(data)])]

    def settings(self):
        with open(self.ini, "rb") as f:
            return f.read()

    def section(self, name):
        """The keys and values of one section of the settings file."""
        values, current = {}, None
        for line in self.settings().decode("cp932").splitlines():
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
            elif current == name and "=" in line:
                key, _, value = line.partition("=")
                values[key.strip()] = value.strip()
        return values

    def setting(self, key):
        """The value of key in whichever section holds it first, or None."""
        for line in self.settings().decode("cp932").splitlines():
            k, sep, value = line.partition("=")
            if sep and k.strip() == key:
                return value.strip()
        return None

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def start_desktop(window_manager=True, tray=True):
    return Desktop(window_manager, tray).start()


def stop_desktop(desk):
    desk.stop()


def main(argv):
    """Command line:
      harness.py smoke               start a desktop, print its display, stop it
      harness.py run -- PROGRAM ...  start a desktop, run PROGRAM on it until it ends (or
                                     Ctrl+C), then stop the desktop; prints the display first
                                     so that `DISPLAY=:N import -window root shot.png` works
    """
    if len(argv) >= 1 and argv[0] == "smoke":
        with Desktop() as desk:
            print("desktop on", desk.display_name)
        return 0
    if len(argv) >= 3 and argv[0] == "run" and argv[1] == "--":
        with Desktop() as desk:
            print("Virtual desktop on DISPLAY=%s (Xvfb, openbox, trayer)" % desk.display_name,
                  flush=True)
            proc = subprocess.Popen(argv[2:], env=desk.env)
            try:
                return proc.wait()
            except KeyboardInterrupt:
                return stop_process(proc)
            finally:
                if proc.poll() is None:
                    stop_process(proc)
    print(main.__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
