#!/usr/bin/env bash
# Start-up time and resident memory of snipcase on a private virtual desktop (Xvfb, openbox,
# trayer), with 20 categories in Logs/.
#   scripts/bench-resident.sh [RUNS]       (default 7)
# Start-up: from starting the process to its tray icon window being mapped, polled with
# `xdotool search --onlyvisible --classname`. Memory: VmRSS from /proc after 2 s at rest.
# The reference is platform_probe in its tray mode: a bare Qt program that shows the same tray
# icon and nothing else, measured the same way in the same run. Goal: under 300 ms, 40 MB.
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
finally:
    shutil.rmtree(work, ignore_errors=True)
PY
