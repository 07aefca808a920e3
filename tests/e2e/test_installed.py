#!/usr/bin/python3
"""End-to-end test of the installed program: installs the Debian package on this machine (as
root), starts /usr/bin/snipcase on a private X desktop with HOME and the XDG folders in a
temporary folder, files a memo through the tray icon and the registration window, and finds
it in the per-user data folder; snipcase-cli finds it there too. The package is removed
afterwards, also when the test fails.

Usage: test_installed.py memo PACKAGE_DIR   (the folder holding snipcase_*.deb)
Exit 0 pass, 1 fail, 77 skipped (not root, a tool missing, or snipcase installed already).
"""
import fcntl
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

REGISTRATION = "Snipcase - メモの登録"
HEADER = re.compile(rb"!HEaDER \d\d/\d\d/\d\d\t\d\d:\d\d:\d\d\t")
MEMO_CP932 = b"\x83\x81\x83\x82"  # メモ, the category the first start makes
# Held while the package is on the machine: two test runs never install and remove at once.
LOCK_FILE = "/run/lock/snipcase-installed-test.lock"
APT = ["apt-get", "-y", "-qq", "-o", "DPkg::Lock::Timeout=300"]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def installed():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "snipcase"],
                            capture_output=True, text=True)
    return "install ok installed" in result.stdout


def apt(args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    result = subprocess.run(APT + args, capture_output=True, text=True, env=env, timeout=600)
    expect(result.returncode == 0, "apt-get %s: %s%s" % (" ".join(args), result.stdout[-2000:],
                                                        result.stderr[-2000:]))


def file_memo(desk, home):
    """Starts the installed program, files a memo, ends it from its menu; returns the paths
    it should have used."""
    data = os.path.join(home, "data")
    config = os.path.join(home, "config")
    env = {"HOME": os.path.join(home, "home"), "XDG_DATA_HOME": data,
           "XDG_CONFIG_HOME": config, "XDG_CACHE_HOME": os.path.join(home, "cache")}
    os.mkdir(env["HOME"])
    logs = os.path.join(data, "snipcase", "Logs")
    category = os.path.join(logs, "メモ.Log")

    proc = desk.spawn(["/usr/bin/snipcase"], name="snipcase", env=env)
    desk.wait_for(lambda: desk.tray_icon("snipcase"), "the tray icon")
    expect(os.path.isfile(category) and os.path.getsize(category) == 0,
           "the first start made no empty category in %s: %s" % (
               logs, os.listdir(logs) if os.path.isdir(logs) else "no folder"))

    desk.open_titled_window("Installed Source")
    desk.set_clipboard("installed memo\nsecond line")
    desk.click_tray_icon("snipcase")
    window = desk.wait_for(lambda: desk.find_windows(name="^" + REGISTRATION + "$"),
                           "the registration window")[0]
    desk.activate_window(window)
    desk.type_text("pkg")
    desk.press_key("Return")
    desk.wait_for(lambda: HEADER.search(open(category, "rb").read()), "the memo in " + category)
    data_bytes = open(category, "rb").read()
    expect(data_bytes.endswith(b"\tpkg\tInstalled Source\t\r\ninstalled memo\r\nsecond line\r\n\r\n"),
           "stored %r" % data_bytes)

    # The tray menu's Exit (access key x) stores the category in the per-user settings.
    desk.open_tray_menu("snipcase")
    desk.press_key("x")
    expect(proc.wait(timeout=30) == 0, "exit code %s" % proc.returncode)
    settings = os.path.join(config, "snipcase", "snipcase.ini")
    expect(os.path.isfile(settings), "no settings file " + settings)
    with open(settings, "rb") as f:
        text = f.read()
    expect(b"LastName=" + MEMO_CP932 in text, "settings %r" % text)

    # snipcase-cli finds the same folder by the same rule, without --dir.
    listed = subprocess.run(["/usr/bin/snipcase-cli", "list", "メモ"], env=dict(desk.env, **env),
                            capture_output=True, text=True, timeout=60)
    expect(listed.returncode == 0 and "\tpkg\tInstalled Source\t" in listed.stdout,
           "snipcase-cli list: %d %r %r" % (listed.returncode, listed.stdout, listed.stderr))
    # Nothing was written beside the installed programs.
    for beside in ("/usr/bin/Logs", "/usr/bin/snipcase.ini"):
        expect(not os.path.exists(beside), beside + " was made")


def test_memo(deb):
    home = tempfile.mkdtemp(prefix="snipcase-installed-")
    try:
        apt(["install", "--no-install-recommends", deb])
        expect(installed(), "the package is not installed after apt-get install")
        with harness.Desktop() as desk:
            file_memo(desk, home)
    finally:
        if installed():
            apt(["purge", "snipcase"])
        shutil.rmtree(home, ignore_errors=True)
    expect(not os.path.exists("/usr/bin/snipcase"), "/usr/bin/snipcase is left after removal")


def main(argv):
    if len(argv) != 3 or argv[1] != "memo":
        print(__doc__)
        return 2
    # ctest ends a test with SIGTERM: unwind, so that the package is removed.
    signal.signal(signal.SIGTERM, harness._exit_on_terminate)
    if os.geteuid() != 0:
        return harness.lacking("root (to install the package)")
    missing = harness.missing_desktop_tool(extra=("apt-get", "dpkg-query"))
    if missing:
        return harness.lacking(missing)
    debs = sorted(glob.glob(os.path.join(os.path.abspath(argv[2]), "snipcase_*.deb")))
    if not debs:
        return harness.lacking("a package in %s (the test package_deb makes it)" % argv[2])
    os.makedirs(os.path.dirname(LOCK_FILE), exist_ok=True)
    with open(LOCK_FILE, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if installed():
            # Never replace (and then remove) a Snipcase that someone installed.
            print("%s: the snipcase package is installed on this machine; the test would "
                  "replace it (apt-get purge snipcase)" % (
                      "FAIL" if os.environ.get("CI") == "true" else "skipped"))
            return 1 if os.environ.get("CI") == "true" else 77
        return harness.outcome("memo", lambda: test_memo(debs[-1]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
