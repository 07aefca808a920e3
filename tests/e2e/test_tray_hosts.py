#!/usr/bin/python3
"""End-to-end tests of the resident program on the desktops its tray tests do not cover:
a D-Bus (StatusNotifierItem) panel, played by fake_sni_host.py on a private session bus, and
a desktop with no tray host at all, or one that comes late.

Usage: test_tray_hosts.py TEST PROGRAM   (PROGRAM: the built snipcase)
Exit 0 pass, 1 fail, 77 skipped (a tool is missing; a failure under CI=true).
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_resident import (REGISTRATION, body_of, expect, installation,  # noqa: E402
                           registration_shown, wait_hidden, wait_registration_active)

NOTICE = "^Snipcase$"  # the message boxes' caption; the registration window's title is longer


def panel_command(host, command):
    """Has the fake panel click the newest icon and waits until the program took the calls."""
    host.stdin.write(command + "\n")
    host.stdin.flush()
    line = harness.read_line(host, "the panel's " + command)
    expect(line == "done " + command, "panel: %r" % line)


def registration_count(desk):
    return len(desk.find_windows(name="^" + REGISTRATION + "$"))


def test_dbus_clicks(desk, program):
    """Both click modes and the right-button menu work when a D-Bus panel holds the icon; the
    panel only ever calls Activate, so double clicks are paired by the program."""
    desk.start_session_bus()
    host = desk.spawn([harness.PYTHON, os.path.join(harness.HERE, "fake_sni_host.py")],
                      name="fake_sni_host")
    expect(harness.read_line(host, "the fake panel") == "ready", "the fake panel did not start")
    desk.set_clipboard("from the panel")
    for single in (True, False):
        mode = "single-click" if single else "double-click"
        inst = installation(program, ["memo"], "[Options]\r\nSingleClickMode=%d\r\n" % single)
        try:
            proc = desk.spawn([inst.program], name="snipcase")
            line = harness.read_line(host, "the icon's registration").split(" ")
            expect(line[0] == "registered" and int(line[3]) > 0,
                   "%s: the icon was not registered with its pictures: %r" % (mode, line))
            if not single:
                # A lone click does nothing in this mode; the menu call after it shows that
                # the program has taken it.
                panel_command(host, "activate")
            panel_command(host, "menu")
            desk.wait_for(lambda: desk.popup_shown(inst.name), mode + ": the resident menu")
            expect(not registration_shown(desk), mode + ": a single click opened the window")
            desk.press_key("Escape")
            desk.wait_for(lambda: not desk.popup_shown(inst.name), mode + ": the menu to close")
            # Further apart than a double click from the lone click above.
            time.sleep(harness.TRAY_CLICK_SPACING)
            panel_command(host, "activate" if single else "double")
            window = wait_registration_active(desk, mode + ": the registration window")
            expect(registration_count(desk) == 1, mode + ": more than one window")
            desk.activate_window(window)
            desk.press_key("Return")
            wait_hidden(desk, mode + ": the window to hide after OK")
            expect([body_of(r) for r in inst.records("memo.Log")] == [b"from the panel\r\n\r\n"],
                   mode + ": stored %r" % inst.records("memo.Log"))
            harness.stop_process(proc)
        finally:
            inst.remove()


def settings_of(inst):
    """The settings file's bytes; empty while it does not exist."""
    try:
        return inst.settings()
    except FileNotFoundError:
        return b""


def wait_notice(desk, what):
    return desk.wait_for(lambda: desk.find_windows(name=NOTICE), what)[0]


def test_no_tray(desk, program):
    """Without a tray host the program says how to reach it, once; Yes switches the hot key
    on; a later start opens the menu; a tray that comes late closes the notice and docks the
    icon, and later starts then act as the hot key."""
    inst = installation(program, ["memo"])
    try:
        proc = desk.spawn([inst.program], name="snipcase")
        desk.activate_window(wait_notice(desk, "the no-tray notice"))
        desk.press_key("Return")  # Yes, the default
        desk.wait_for(lambda: not desk.find_windows(name=NOTICE), "the notice to close")
        desk.wait_for(lambda: b"HotKeyEnabled=1" in settings_of(inst), "the hot key switched on")
        desk.set_clipboard("no tray text")
        desk.press_key("ctrl+alt+c")
        wait_registration_active(desk, "the registration window on the hot key")
        desk.press_key("alt+F4")
        wait_hidden(desk, "the window to hide on Alt+F4")
        # No icon in a tray: a later start opens the menu, even with text on the clipboard.
        result = desk.run([inst.program], timeout=20)
        expect(result.returncode == 0, "later start: exit code %d" % result.returncode)
        desk.wait_for(lambda: desk.popup_shown(inst.name), "the resident menu on a later start")
        expect(not registration_shown(desk), "the registration window came up without a tray")
        desk.press_key("Escape")
        desk.wait_for(lambda: not desk.popup_shown(inst.name), "the menu to close")
        harness.stop_process(proc)

        # Afresh (the hot key off again): the tray comes while the notice waits for an answer.
        os.remove(inst.program + ".ini")
        proc = desk.spawn([inst.program], name="snipcase")
        wait_notice(desk, "the no-tray notice of the second run")
        desk.start_tray()
        desk.wait_for(lambda: not desk.find_windows(name=NOTICE),
                      "the notice to close itself when the tray came")
        desk.wait_for(lambda: desk._embedded_icon(inst.name), "the icon to dock in the late tray")
        expect(not os.path.exists(inst.program + ".ini"), "the notice stored something")
        result = desk.run([inst.program], timeout=20)
        expect(result.returncode == 0, "later start: exit code %d" % result.returncode)
        wait_registration_active(desk, "the registration window on a later start")
        expect(registration_count(desk) == 1, "more than one registration window")
        expect(proc.poll() is None, "the program ended")
    finally:
        inst.remove()


TESTS = {
    "dbus_clicks": test_dbus_clicks,
    "no_tray": test_no_tray,
}


def main():
    name, program = sys.argv[1], os.path.abspath(sys.argv[2])
    extra = ("dbus-daemon",) if name == "dbus_clicks" else ()
    missing = harness.missing_desktop_tool(extra=extra)
    if missing is None and name == "dbus_clicks":
        missing = harness.missing_python_module("dbus", "gi")
    if missing:
        return harness.lacking(missing)

    def body():
        # No XEmbed tray at the start: the icon is either the D-Bus item or waits for a tray.
        with harness.Desktop(tray=False) as desk:
            TESTS[name](desk, program)
    return harness.outcome(name, body)


if __name__ == "__main__":
    sys.exit(main())
