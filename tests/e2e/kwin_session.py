"""A headless KWin (Plasma 5.27) Wayland session with XWayland, for end-to-end tests. Run the
tests with /usr/bin/python3 (the X side uses python3-xlib through harness.py).

    import kwin_session
    entries = {"my-tool.desktop": kwin_session.desktop_entry("/abs/path/tool",
                                                             ["org_kde_kwin_fake_input"])}
    with kwin_session.KWinSession(focus_stealing_level=3, desktop_entries=entries) as kwin:
        kwin.env                     # WAYLAND_DISPLAY, DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_*
        proc = kwin.spawn([...])     # runs in the session (stdout a text pipe unless quiet)
        kwin.spawn([...], env={"QT_QPA_PLATFORM": "wayland"})   # a native Wayland client
        kwin.find_windows(name="^Title$")                       # X11 windows on XWayland
        kwin.log()                   # the tail of KWin's (and the session bus's) output

KWinSession is a harness.Desktop whose X display is KWin's XWayland: every X helper of the
harness (find_windows, active_window, set_clipboard, open_titled_window, wait_for, spawn,
run) works on it; the XEmbed tray ones do not (there is no XEmbed tray, see fake_sni_host.py).

What it does, and why:
- /usr/bin/kwin_wayland carries a file capability this sandbox cannot grant ("Operation not
  permitted"): a copy in the session's folder (cp drops the capability) is what runs.
- dbus-run-session gives the session a bus of its own with the system's service files, so
  that xdg-desktop-portal and its KDE back end are started on demand, as on a desktop.
- XDG_RUNTIME_DIR (0700), XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and XDG_STATE_HOME
  are private folders (folder(name) gives one, e.g. folder("xdg_data_home")), as a Plasma
  session sets them: XDG_CURRENT_DESKTOP=KDE (the portal picks its back end by it),
  XDG_SESSION_TYPE=wayland; KWIN_COMPOSE=Q.
- focus_stealing_level writes kwinrc [Windows] FocusStealingPreventionLevel (0 none, 1 low,
  2 normal = KWin's default, 3 high, 4 extreme); kwinrc adds more kwinrc text.
- desktop_entries: file name -> text, written to $XDG_DATA_HOME/applications before KWin
  starts. KWin offers its restricted protocols (org_kde_kwin_fake_input,
  org_kde_plasma_window_management) only to a program named by such an entry (absolute path
  in Exec=, X-KDE-Wayland-Interfaces=); desktop_entry() writes one.
- Inside the session a small script runs dbus-update-activation-environment WAYLAND_DISPLAY
  DISPLAY (KWin does not pass them; without them the KDE portal aborts), reports the
  session's environment, and keeps the session open until stop().
- An xdg-open stub comes first on PATH: portal-kde 5.27 calls xdg-open from BindShortcuts.
  Each call appends its arguments to xdg_open_calls (a file in the runtime folder).

missing_tool() names the first program a session needs that is not installed (or None);
report it with harness.lacking().
"""
import os
import shutil
import signal
import subprocess
import tempfile

from Xlib import display

import harness

KWIN = "/usr/bin/kwin_wayland"
TOOLS = (KWIN, "Xwayland", "dbus-run-session", "dbus-update-activation-environment", "xdotool")
SOCKET = "wl-snipcase"
SESSION_SCRIPT = """#!/bin/sh
# Runs inside KWin's session: hands the display names to the bus's activation environment,
# reports the session's environment to the test, and holds the session until the test
# closes the pipe.
dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP
printf '%s\\n' "KWIN_PID=$PPID" "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" "DISPLAY=$DISPLAY" \\
    "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" > "$1.tmp"
mv "$1.tmp" "$1"
read _ < "$2"
"""
XDG_OPEN_STUB = """#!/bin/sh
# Stands in for xdg-open: notes the call instead of opening System Settings.
echo "$@" >> "%s"
"""


def missing_tool():
    for tool in TOOLS:
        if shutil.which(tool) is None:
            return os.path.basename(tool)
    return None


def desktop_entry(program, interfaces, name=None):
    """The text of a desktop entry that grants program (an absolute path) the restricted
    Wayland interfaces listed. Hidden from menus."""
    return "\n".join([
        "[Desktop Entry]", "Type=Application", "Name=" + (name or os.path.basename(program)),
        "Exec=" + program, "NoDisplay=true",
        "X-KDE-Wayland-Interfaces=" + ",".join(interfaces), ""])


class KWinSession(harness.Desktop):
    def __init__(self, focus_stealing_level=None, desktop_entries=None, kwinrc="",
                 width=1024, height=768):
        super().__init__(window_manager=False, tray=False)
        self.focus_stealing_level = focus_stealing_level
        self.desktop_entries = dict(desktop_entries or {})
        self.kwinrc = kwinrc
        self.size = (width, height)
        self.session = None      # dbus-run-session, KWin's parent
        self.kwin_pid = None
        self.hold = None         # the pipe whose closing ends the session
        self.xdg_open_calls = None

    def folder(self, name):
        path = os.path.join(self.runtime_dir, name)
        os.makedirs(path, exist_ok=True)
        return path

    def _start(self):
        signal.signal(signal.SIGTERM, harness._exit_on_terminate)
        self.runtime_dir = tempfile.mkdtemp(prefix="snipcase-kwin-")
        os.chmod(self.runtime_dir, 0o700)
        env = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM",
                     "XDG_SESSION_TYPE", "SESSION_MANAGER"):
            env.pop(name, None)
        home = {name: self.folder(name.lower()) for name in
                ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME")}
        stubs = self.folder("bin")
        self.xdg_open_calls = os.path.join(self.runtime_dir, "xdg-open-calls")
        self._write(os.path.join(stubs, "xdg-open"), XDG_OPEN_STUB % self.xdg_open_calls, 0o755)
        env.update(home, XDG_RUNTIME_DIR=self.runtime_dir, XDG_CURRENT_DESKTOP="KDE",
                   XDG_SESSION_TYPE="wayland",
                   KWIN_COMPOSE="Q", LANG="C.UTF-8", HOME=os.environ.get("HOME", self.runtime_dir),
                   PATH=stubs + os.pathsep + env.get("PATH", "/usr/bin:/bin"))
        rc = self.kwinrc
        if self.focus_stealing_level is not None:
            rc = "[Windows]\nFocusStealingPreventionLevel=%d\n" % self.focus_stealing_level + rc
        if rc:
            self._write(os.path.join(home["XDG_CONFIG_HOME"], "kwinrc"), rc)
        applications = os.path.join(home["XDG_DATA_HOME"], "applications")
        os.makedirs(applications)
        for file_name, text in self.desktop_entries.items():
            self._write(os.path.join(applications, file_name), text)
        self._start_kwin(env)
        self.x = display.Display(self.display_name)
        return self

    @staticmethod
    def _write(path, text, mode=0o644):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)

    def _start_kwin(self, env):
        kwin = os.path.join(self.folder("kwin"), "kwin_wayland")
        shutil.copy(KWIN, kwin)  # without the file capability
        script = os.path.join(self.runtime_dir, "session.sh")
        self._write(script, SESSION_SCRIPT, 0o755)
        report = os.path.join(self.runtime_dir, "session.env")
        hold = os.path.join(self.runtime_dir, "session.hold")
        os.mkfifo(hold)
        width, height = self.size
        log = open(os.path.join(self.runtime_dir, "kwin.log"), "w")
        # --exit-with-session takes one program: a wrapper passes the script its files.
        wrapper = os.path.join(self.runtime_dir, "session")
        self._write(wrapper, "#!/bin/sh\nexec %s %s %s\n" % (script, report, hold), 0o755)
        self.session = subprocess.Popen(
            ["dbus-run-session", "--", kwin, "--virtual", "--socket", SOCKET, "--no-lockscreen",
             "--xwayland", "--width", str(width), "--height", str(height),
             "--exit-with-session", wrapper],
            env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        values = harness.wait_until(lambda: self._report(report), "KWin's session to start")
        # Opening blocks until the script reads, which it does right after its report.
        self.hold = open(hold, "w")
        self.kwin_pid = int(values.pop("KWIN_PID"))
        self.display_name = values["DISPLAY"]
        if not self.display_name:
            raise RuntimeError("KWin started no XWayland: " + self.log())
        self.env = dict(env, **values)

    def _report(self, path):
        if self.session.poll() is not None:
            raise RuntimeError("KWin's session ended: " + self.log())
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)

    def log(self):
        """The last lines KWin and the session bus wrote."""
        try:
            with open(os.path.join(self.runtime_dir, "kwin.log"), errors="replace") as f:
                return f.read()[-3000:]
        except (OSError, TypeError):
            return ""

    def stop(self):
        # The programs of the test first, then the session: closing the pipe ends the script,
        # KWin ends with it, and dbus-run-session with KWin (taking the bus and the portals).
        self.stop_clients()
        if self.hold is not None:
            self.hold.close()
            self.hold = None
        if self.session is not None:
            try:
                self.session.wait(timeout=10)
            except subprocess.TimeoutExpired:
                if self.kwin_pid is not None:
                    try:
                        os.kill(self.kwin_pid, signal.SIGTERM)
                    except ProcessLookupError:
                        pass
                harness.stop_process(self.session)
            self.session = None
        super().stop()
