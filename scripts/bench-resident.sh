#!/usr/bin/env bash
# Start-up time and resident memory of snipcase on a private virtual desktop (Xvfb, openbox,
# trayer), with 20 categories in Logs/, and the same in a Wayland session.
#   scripts/bench-resident.sh [RUNS]       (default 7)
# Start-up: from starting the process to its tray icon window being mapped, polled with
# `xdotool search --onlyvisible --classname`. Memory: VmRSS from /proc after 2 s at rest.
# The reference is platform_probe in its tray mode: a bare Qt program that shows the same tray
# icon and nothing else, measured the same way in the same run. Goal: under 300 ms, 40 MB.
# Wayland: a headless sway with XWayland (as the user nobody, since sway refuses root) and a
# StatusNotifierWatcher on its session bus (tests/e2e/fake_sni_host.py, as a panel offers one);
# the start-up ends when the watcher has the program's StatusNotifierItem registered and has
# read its properties, and the program also keeps its side connection to the Wayland display.
# Reported against the X11 figures of the same run. Goal: start within 1.5x, RSS within +5 MB.
# Without sway (or not as root) the Wayland half is left out, saying why.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}

scripts/deps.sh
build=${SNIPCASE_BUILD_DIR:-build/bench-resident}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_BENCH=OFF >/dev/null
cmake --build "$build" --parallel 2 --target snipcase platform_probe >/dev/null

/usr/bin/python3 - "$build/bin/snipcase" "$build/tests/e2e/platform_probe" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "e2e"))
import harness
import test_wayland

program, probe, runs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])

def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

def measure(desk, argv, classname):
    start = time.monotonic()
    proc = desk.spawn(argv, name=classname, quiet=True)
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", classname],
                               env=desk.env, capture_output=True, text=True).stdout.split()
        if found:
            elapsed = time.monotonic() - start
            break
        if proc.poll() is not None:
            raise RuntimeError(classname + " ended before its tray icon showed")
        if time.monotonic() - start > 20:
            raise TimeoutError(classname + ": no tray icon")
    time.sleep(2.0)
    rss = rss_kib(proc.pid)
    harness.stop_process(proc)
    return elapsed * 1000.0, rss / 1024.0

def measure_wayland(sway, watcher, argv):
    start = time.monotonic()
    proc = sway.spawn(argv, "snipcase", stderr=subprocess.DEVNULL, DISPLAY=sway.x_display)
    line = harness.read_line(watcher, "the StatusNotifierItem", timeout=20)
    elapsed = time.monotonic() - start
    if not line.startswith("registered "):
        raise RuntimeError("the watcher said %r" % line)
    time.sleep(2.0)
    if proc.poll() is not None:
        raise RuntimeError("snipcase ended on Wayland")
    rss = rss_kib(proc.pid)
    harness.stop_process(proc)
    return elapsed * 1000.0, rss / 1024.0

def wayland_missing():
    for tool in ("sway", "Xwayland", "setpriv", "dbus-daemon"):
        if shutil.which(tool) is None:
            return tool + " is not installed"
    return "runs as root only (sway runs as nobody)" if os.geteuid() != 0 else None

work = tempfile.mkdtemp(prefix="snipcase-bench-")
try:
    copy = os.path.join(work, "snipcase")
    shutil.copy2(program, copy)
    os.mkdir(os.path.join(work, "Logs"))
    record = b"!HEaDER 24/01/02\t03:04:05\tsubject\twindow\t\r\n" + b"memo line\r\n" * 5 + b"\r\n"
    for i in range(20):
        with open(os.path.join(work, "Logs", "category%02d.Log" % i), "wb") as f:
            f.write(record * 50)
    with harness.Desktop() as desk:
        measure(desk, [copy], "snipcase")  # warm the file cache
        ours = [measure(desk, [copy], "snipcase") for _ in range(runs)]
        ref = [measure(desk, [probe, "tray"], "platform_probe") for _ in range(runs)]
    missing = wayland_missing()
    wayland = []
    if missing is None:
        # The folder becomes nobody's: the copy on Wayland runs as that user (root, for X11,
        # reads and writes it all the same).
        for folder, _, files in os.walk(work):
            os.chown(folder, test_wayland.NOBODY, test_wayland.NOBODY)
            for name in files:
                os.chown(os.path.join(folder, name), test_wayland.NOBODY, test_wayland.NOBODY)
        sway = test_wayland.Sway(xwayland=True)
        try:
            sway.start()
            watcher = sway.start_tray()
            measure_wayland(sway, watcher, [copy])  # warm the file cache
            wayland = [measure_wayland(sway, watcher, [copy]) for _ in range(runs)]
        finally:
            sway.stop()
    ms = statistics.median(t for t, _ in ours)
    mb = statistics.median(m for _, m in ours)
    ref_ms = statistics.median(t for t, _ in ref)
    ref_mb = statistics.median(m for _, m in ref)
    print("runs: %d each (median)" % runs)
    print("snipcase       start to tray icon %7.1f ms   RSS at rest %6.1f MB" % (ms, mb))
    print("bare Qt tray   start to tray icon %7.1f ms   RSS at rest %6.1f MB" % (ref_ms, ref_mb))
    print("ratio          start %.2fx   RSS %.2fx" % (ms / ref_ms, mb / ref_mb))
    print("goal           start < 300 ms: %s   RSS < 40 MB: %s" %
          ("met" if ms < 300 else "MISSED", "met" if mb < 40 else "MISSED"))
    if not wayland:
        print("Wayland        not measured: " + missing)
    else:
        wl_ms = statistics.median(t for t, _ in wayland)
        wl_mb = statistics.median(m for _, m in wayland)
        print("Wayland (sway) start to item      %7.1f ms   RSS at rest %6.1f MB" % (wl_ms, wl_mb))
        print("vs X11         start %.2fx   RSS %+.1f MB" % (wl_ms / ms, wl_mb - mb))
        print("goal           start <= 1.5x X11: %s   RSS <= X11 + 5 MB: %s" %
              ("met" if wl_ms <= 1.5 * ms else "MISSED", "met" if wl_mb <= mb + 5 else "MISSED"))
finally:
    shutil.rmtree(work, ignore_errors=True)
PY
