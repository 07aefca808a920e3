#!/usr/bin/python3
"""End-to-end tests of the title of the window in front on KDE Plasma (KWin 5.27 headless, with
XWayland), which KWin's window management tells only to a program a desktop entry grants it.

Usage: test_kde.py TEST SNIPCASE PROBE   (the built snipcase and platform_probe programs)
Exit 0 pass, 1 fail, 77 skipped (KWin, XWayland, wl-copy or Qt's Wayland platform missing;
under CI=true a missing tool fails).

KWin runs as root here, and so do the programs (see kwin_session.py).
- native_title: a portable copy of snipcase writes its own hidden entry into
  $XDG_DATA_HOME/applications on start and connects again; a copy in an X11 window is then
  filed with the X11 window's title, and a copy made in a native Wayland window titled
  "Wayland窓" with that title. "snipcase --kde-permission off" removes the entry.
- no_permission: the platform probe (which writes no entry) gets the text of a native copy
  with an empty title.
"""
import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import kwin_session  # noqa: E402

QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"
NATIVE_TITLE = "Wayland窓"
REGISTRATION = "^Snipcase - メモの登録$"
expect = harness.expect


def native_window(kwin, probe, title):
    """A native Wayland window of the probe's, which KWin gives the focus when it shows."""
    window = kwin.spawn([probe, "window", title], name="native window",
                        env={"QT_QPA_PLATFORM": "wayland"})
    expect(harness.read_line(window, "the native window") == "shown", "no native window")
    # XWayland names no active window while a native one has the focus.
    kwin.wait_for(lambda: kwin.active_window() == 0, "the native window to take the focus")
    return window


def native_copy(kwin, text):
    """A copy by a native Wayland client (wl-copy offers it over data-control), held until the
    compositor hands it out."""
    kwin.spawn(["wl-copy", "--foreground", text], name="wl-copy", quiet=True)
    kwin.wait_for(lambda: kwin.run(["wl-paste", "--no-newline"]).stdout == text,
                  "the native copy to be the clipboard")


def own_entries(kwin):
    return glob.glob(os.path.join(kwin.env["XDG_DATA_HOME"], "applications", "snipcase-*.desktop"))


def entry_keys(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


def file_registered(kwin, inst, count):
    """Opens the registration window as a desktop shortcut would, files the clipboard with OK
    (Return) and returns the category's records once there are count of them."""
    result = kwin.run([inst.program, "--register"], timeout=20)
    expect(result.returncode == 0, "--register: %d %r" % (result.returncode, result.stderr))
    window = kwin.wait_for(lambda: kwin.find_windows(name=REGISTRATION), "the registration window")[0]
    kwin.wait_for(lambda: kwin.active_window() == window, "the registration window's focus")
    kwin.press_key("Return")
    return kwin.wait_for(lambda: len(inst.records("memo.Log")) == count and inst.records("memo.Log"),
                         "record %d" % count)


def window_field(record):
    return record.split(b"\r\n", 1)[0].split(b"\t")[3]


def body(record):
    return record.split(b"\r\n", 1)[1]


def test_native_title(program, probe):
    inst = harness.Installation(program, {"memo.Log": b""})
    try:
        # No focus stealing prevention: the native window shown after keys typed into an X11
        # window takes the focus, as a window the user opens does.
        with kwin_session.KWinSession(focus_stealing_level=0) as kwin:
            # A panel for the tray icon, whose registration tells that the program is up.
            host = kwin.spawn([harness.PYTHON, os.path.join(harness.HERE, "fake_sni_host.py")],
                              name="fake_sni_host")
            expect(harness.read_line(host, "the fake panel") == "ready", "no fake panel")
            kwin.spawn([inst.program], name=inst.name)
            line = harness.read_line(host, "the tray icon's registration")
            expect(line.startswith("registered "), "the panel said %r" % line)
            entries = own_entries(kwin)
            expect(len(entries) == 1, "entries written: %r" % entries)
            keys = entry_keys(entries[0])
            expect(keys.get("Exec") == '"%s"' % os.path.realpath(inst.program),
                   "Exec %r" % keys.get("Exec"))
            expect(keys.get("X-KDE-Wayland-Interfaces") == "org_kde_plasma_window_management"
                   and keys.get("NoDisplay") == "true" and keys.get("X-Snipcase-Written") == "true",
                   "entry %r" % keys)

            # An X11 window in front: its own title, as in an X11 session.
            kwin.open_titled_window("X11の窓")
            kwin.set_clipboard("X11からのコピー")
            records = file_registered(kwin, inst, 1)
            expect(window_field(records[0]) == "X11の窓".encode("cp932"),
                   "window field of an X11 copy %r" % window_field(records[0]))

            # Then a native window: XWayland's _NET_ACTIVE_WINDOW, which named X11 windows
            # until now, must not stand in for it.
            native_window(kwin, probe, NATIVE_TITLE)
            native_copy(kwin, "ネイティブのコピー")
            records = file_registered(kwin, inst, 2)
            expect(window_field(records[1]) == NATIVE_TITLE.encode("cp932"),
                   "window field %r, want %s" % (window_field(records[1]), NATIVE_TITLE))
            expect(body(records[1]) == "ネイティブのコピー\r\n\r\n".encode("cp932"),
                   "body %r" % body(records[1]))

            result = kwin.run([inst.program, "--kde-permission", "off"])
            expect(result.returncode == 0 and not own_entries(kwin),
                   "off: %d %r, left %r" % (result.returncode, result.stderr, own_entries(kwin)))
    finally:
        inst.remove()


def test_no_permission(program, probe):
    with kwin_session.KWinSession() as kwin:
        source = kwin.spawn([probe, "source"], name="probe")
        expect(harness.read_line(source, "the probe") == "ready", "probe did not start")
        native_window(kwin, probe, NATIVE_TITLE)
        native_copy(kwin, "許可なしのコピー")
        has_text, title, url, stopped, _ = harness.change_with_text(source, "許可なしのコピー")
        expect(title == "", "title without the permission: %r" % title)
        expect(has_text and url == "" and not stopped, "url %r, stopped %r" % (url, stopped))
        expect(not own_entries(kwin), "entries written: %r" % own_entries(kwin))


TESTS = {"native_title": test_native_title, "no_permission": test_no_permission}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in TESTS:
        print(__doc__)
        return 2
    missing = kwin_session.missing_tool()
    if missing:
        return harness.lacking(missing)
    for tool in ("wl-copy", "wl-paste", "xclip"):
        if shutil.which(tool) is None:
            return harness.lacking(tool)
    if not os.path.exists(QT_WAYLAND_PLUGIN):
        return harness.lacking("Qt's Wayland platform (qt6-wayland)")
    name, program, probe = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    return harness.outcome(name, lambda: TESTS[name](program, probe))


if __name__ == "__main__":
    sys.exit(main())
