#!/usr/bin/python3
"""End-to-end tests of the desktop layer on a private X desktop.

Usage: platform_e2e.py TEST PROBE   (PROBE: the built platform_probe program)
Exit 0 pass, 1 fail, 77 skipped (no Xvfb).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CTRL_ALT_C = 0x4000 | 0x8000 | ord("C")
SHIFT_CTRL_F5 = 0x2000 | 0x4000 | 0x74


expect = harness.expect
next_change = harness.next_change
change_with_text = harness.change_with_text


def read_line(proc, what):
    line = harness.read_line(proc, what)
    expect(line, "probe ended before " + what)
    return line


def start_probe(desk, probe, *args, first=None):
    proc = desk.spawn([probe, *args], name="probe")
    if first is not None:
        line = read_line(proc, first)
        expect(line == first, "probe said %r, expected %r" % (line, first))
    return proc


def test_hotkey(desk, probe):
    proc = start_probe(desk, probe, "hotkey", hex(CTRL_ALT_C), first="granted")
    desk.open_titled_window("Some editor")  # the press goes to the grab, not to this window
    desk.press_key("ctrl+alt+c")
    expect(read_line(proc, "the hot key") == "hotkey 1", "no hot key event")
    # Without the modifiers the key is not ours.
    desk.press_key("c")
    desk.press_key("ctrl+alt+c")
    expect(read_line(proc, "the second press") == "hotkey 1", "second press lost or plain c seen")
    expect(harness.stop_process(proc) == 0, "probe did not end cleanly")


def test_hotkey_lock_variants(desk, probe):
    proc = start_probe(desk, probe, "hotkey", hex(SHIFT_CTRL_F5), first="granted")
    for locks in (["Num_Lock"], ["Caps_Lock"], ["Num_Lock", "Caps_Lock"]):
        for lock in locks:
            desk.press_key(lock)
        desk.press_key("shift+ctrl+F5")
        expect(read_line(proc, "press with " + "+".join(locks)) == "hotkey 1",
               "press with %s not seen" % "+".join(locks))
        for lock in locks:
            desk.press_key(lock)
    harness.stop_process(proc)


def test_hotkey_refused(desk, probe):
    holder = start_probe(desk, probe, "hotkey", hex(CTRL_ALT_C), first="granted")
    second = start_probe(desk, probe, "hotkey", hex(CTRL_ALT_C), first="refused")
    # The refused copy left no partial grab: once the holder ends, a new copy gets the key.
    harness.stop_process(second)
    harness.stop_process(holder)
    third = start_probe(desk, probe, "hotkey", hex(CTRL_ALT_C), first="granted")
    desk.press_key("ctrl+alt+c")
    expect(read_line(third, "the hot key") == "hotkey 1", "no event after the holder ended")
    harness.stop_process(third)


def test_source_title(desk, probe):
    proc = start_probe(desk, probe, "source", first="ready")
    long_title = "メモ" * 100  # 400 CP932 bytes
    cases = [
        ("Notes - Editor", "plain", None, "Notes - Editor", ""),
        ("Page - Netscape", "browser title", None, "Page - Netscape", ""),
        (long_title, "long", None, "メモ" * 63 + "メ", ""),
        ("Hidden - Netscape", "hidden", "https://h.example/", "Hidden - Netscape", ""),
    ]
    for title, text, url, want_title, want_url in cases:
        window, _ = desk.open_titled_window(title)
        owner = desk.set_clipboard(text, url=url)
        _, got_title, got_url, stopped, _ = change_with_text(proc, text)
        expect(got_title == want_title, "title %r, want %r" % (got_title, want_title))
        expect(got_url == want_url, "url %r, want %r" % (got_url, want_url))
        expect(stopped == title.startswith("Hidden"), "stopped flag wrong for " + title)
        desk.clear_clipboard(owner)
        harness.stop_process(window)
    # A window with only WM_NAME, in Latin-1: its bytes are not UTF-8, and the signs below
    # exist in CP932 (letters like e-acute do not and become "?").
    window, _ = desk.open_titled_window("25\u00b0C \u00b11 \u00d7 2", net_wm_name=False)
    owner = desk.set_clipboard("latin")
    _, got_title, _, _, _ = change_with_text(proc, "latin")
    expect(got_title == "25\u00b0C \u00b11 \u00d7 2", "WM_NAME title %r" % got_title)
    desk.clear_clipboard(owner)
    harness.stop_process(window)
    harness.stop_process(proc)


def test_source_address(desk, probe):
    proc = start_probe(desk, probe, "source", first="ready")
    desk.open_titled_window("Example Domain")
    url = "https://例え.jp/ページ?q=1"
    for formats in (("firefox",), ("chromium",), ("firefox", "chromium")):
        owner = desk.set_clipboard("copied " + formats[0], url=url, formats=formats)
        _, title, got_url, stopped, _ = change_with_text(proc, "copied " + formats[0])
        expect(title == "Example Domain", "title %r" % title)
        expect(got_url == url, "%s: url %r" % ("+".join(formats), got_url))
        expect(not stopped, "stopped")
        desk.clear_clipboard(owner)
    owner = desk.set_clipboard("no address")
    _, _, got_url, _, _ = change_with_text(proc, "no address")
    expect(got_url == "", "url without a browser format: %r" % got_url)
    desk.clear_clipboard(owner)
    harness.stop_process(proc)


def test_source_owner_exit(desk, probe):
    proc = start_probe(desk, probe, "source", first="ready")
    owner = desk.set_clipboard("short lived")
    change_with_text(proc, "short lived")
    desk.clear_clipboard(owner)
    has_text, title, url, _, text = next_change(proc)
    expect(not has_text and text == "", "clipboard of an ended owner still has text %r" % text)
    harness.stop_process(proc)


def test_tray_clicks(desk, probe):
    proc = start_probe(desk, probe, "tray", first="shown")
    classname = os.path.basename(probe)
    desk.click_tray_icon(classname)
    expect(read_line(proc, "left click") == "left", "left click")
    desk.click_tray_icon(classname, button=3)
    expect(read_line(proc, "right click") == "right", "right click")
    desk.click_tray_icon(classname, double=True)
    expect(read_line(proc, "first press") == "left", "double click: first press")
    expect(read_line(proc, "double click") == "double", "double click")
    harness.stop_process(proc)


def test_tray_late(probe):
    """Without a tray host the icon is up all the same, and docks when a tray starts."""
    with harness.Desktop(tray=False) as desk:
        proc = start_probe(desk, probe, "tray", first="nohost")
        desk.start_tray()
        expect(read_line(proc, "the tray host") == "host", "the tray's arrival went unseen")
        classname = os.path.basename(probe)
        desk.click_tray_icon(classname)
        expect(read_line(proc, "left click") == "left", "left click on the late icon")
        harness.stop_process(proc)


def test_guard(desk, probe):
    name = "e2e-guard-%d" % os.getpid()
    first = start_probe(desk, probe, "guard", name, first="held")
    # Every later start is heard by the first copy, and ends quietly itself.
    for attempt in ("second", "third"):
        later = desk.run([probe, "guard", name])
        expect(later.returncode == 0 and later.stdout == "" and later.stderr == "",
               "%s start: code %d, output %r %r" % (attempt, later.returncode, later.stdout,
                                                     later.stderr))
        expect(read_line(first, "the request of the %s start" % attempt) == "request",
               "the first copy did not hear the %s start" % attempt)
    expect(first.poll() is None, "the first copy ended")
    harness.stop_process(first)
    again = start_probe(desk, probe, "guard", name, first="held")
    harness.stop_process(again)


TESTS = {
    "hotkey": test_hotkey,
    "hotkey_lock_variants": test_hotkey_lock_variants,
    "hotkey_refused": test_hotkey_refused,
    "source_title": test_source_title,
    "source_address": test_source_address,
    "source_owner_exit": test_source_owner_exit,
    "tray_clicks": test_tray_clicks,
    "guard": test_guard,
}


def main():
    name, probe = sys.argv[1], os.path.abspath(sys.argv[2])
    missing = harness.missing_desktop_tool()
    if missing:
        return harness.lacking(missing)

    def body():
        with harness.Desktop() as desk:
            TESTS[name](desk, probe)
        if name == "tray_clicks":
            test_tray_late(probe)
    return harness.outcome(name, body)


if __name__ == "__main__":
    sys.exit(main())
