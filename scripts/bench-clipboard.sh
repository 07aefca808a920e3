#!/usr/bin/env bash
# Huge clipboard texts in the resident program, on a private virtual desktop (Xvfb, openbox,
# trayer):
#   scripts/bench-clipboard.sh            (also run by scripts/bench.sh --clipboard)
# For each text (a 20 MB one-line text and a 100 MB multi-line text, UTF-8, mixed ASCII and
# Japanese) a fresh program is started, xclip offers the text as the CLIPBOARD selection, and
# the hot key is pressed. Figures:
#   show   from the hot key press until the registration window is mapped and the program has
#          gone quiet (no CPU time used for 0.6 s: the clipboard read, the editor filled and
#          its first page painted), so no hook inside the program is needed;
#   CPU    the program's user and system time over the same span (the load of a shared machine
#          stretches the wall-clock times, not this);
#   peak   VmHWM of the process after the show (its lifetime peak: the clipboard transfer, the
#          conversions and the editor's document);
#   OK     Return in the window, until the record is in the category file, which is then
#          checked byte for byte against the text's CP932 form.
# The reference is the program as it was before the editor and clipboard rework (commit
# SNIPCASE_CLIP_REFERENCE, default below), built once into its own folder and measured in the
# same run; SNIPCASE_CLIP_REFERENCE=none skips it, SNIPCASE_CLIP_REFERENCE_PROGRAM names a
# reference program built already. Targets: 20 MB one-line under 2 s and
# 400 MB, 100 MB multi-line under 5 s and 1 GB.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${SNIPCASE_BENCH_CLIP_BUILD_DIR:-build/bench-clipboard}
reference=${SNIPCASE_CLIP_REFERENCE:-a3d7cc3}

if [[ -n ${SNIPCASE_CLIP_PROGRAM:-} ]]; then
    programs=("$SNIPCASE_CLIP_PROGRAM")
else
    cmake -S . -B "$build/new" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF \
        -DSNIPCASE_BENCH=OFF >/dev/null
    cmake --build "$build/new" --parallel 2 --target snipcase >/dev/null
    programs=("$build/new/bin/snipcase")
fi
if [[ -n ${SNIPCASE_CLIP_REFERENCE_PROGRAM:-} ]]; then
    programs+=("$SNIPCASE_CLIP_REFERENCE_PROGRAM")
elif [[ $reference != none ]]; then
    commit=$(git rev-parse --verify "$reference^{commit}")
    ref_src="$build/ref-$commit/src"
    if [[ ! -d $ref_src ]]; then
        mkdir -p "$ref_src"
        git archive "$commit" | tar -x -C "$ref_src"
    fi
    cmake -S "$ref_src" -B "$build/ref-$commit/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DSNIPCASE_TESTS=OFF -DSNIPCASE_BENCH=OFF >/dev/null
    cmake --build "$build/ref-$commit/build" --parallel 2 --target snipcase >/dev/null
    programs+=("$build/ref-$commit/build/src/ui/snipcase")
fi

/usr/bin/python3 - "${programs[@]}" <<'PY'
import os, shutil, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "e2e"))
import harness

REGISTRATION = "^Snipcase - メモの登録$"
TARGETS = {"20 MB one-line": (2.0, 400), "100 MB multi-line": (5.0, 1024)}
TICK = os.sysconf("SC_CLK_TCK")


def make_texts(work):
    """The two texts as UTF-8 files, and their CP932 forms (what OK must store)."""
    unit = "const x=\"クリップボード\";let n=42;/*memo 表ソ*/"
    one = (unit * (20 * 1024 * 1024 // len(unit.encode()) + 1))[: 20 * 1024 * 1024 // 3 * 2]
    line = "2024-01-02 03:04:05 INFO クリップボードの内容を登録しました id=%07d\n"
    many, size, i = [], 0, 0
    while size < 100 * 1024 * 1024:
        s = line % i
        many.append(s)
        size += len(s.encode())
        i += 1
    texts = {}
    for name, text in (("20 MB one-line", one), ("100 MB multi-line", "".join(many))):
        path = os.path.join(work, name.replace(" ", "_") + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode())
        body = text.rstrip("\n").replace("\n", "\r\n") + "\r\n"
        texts[name] = (path, body.encode("cp932"))
    return texts


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def vm(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def wait_quiet(pid, quiet=0.6, limit=300.0):
    """Waits until the process used no CPU time for `quiet` seconds; returns the time of the
    last change seen."""
    start = time.monotonic()
    last, last_change = cpu_ticks(pid), time.monotonic()
    while time.monotonic() - last_change < quiet:
        time.sleep(0.02)
        now = cpu_ticks(pid)
        if now != last:
            last, last_change = now, time.monotonic()
        if time.monotonic() - start > limit:
            raise TimeoutError("the program never went quiet")
    return last_change


def measure(desk, program, text_path, expected):
    work = tempfile.mkdtemp(prefix="snipcase-bench-clip-")
    owner = None
    try:
        name = "snipcase_bench_%d" % os.getpid()
        copy = os.path.join(work, name)
        shutil.copy2(program, copy)
        os.mkdir(os.path.join(work, "Logs"))
        category = os.path.join(work, "Logs", "bench.Log")
        open(category, "wb").close()
        with open(copy + ".ini", "wb") as f:
            f.write(b"[Options]\r\nHotKeyEnabled=1\r\n")
        proc = desk.spawn([copy], name=name, quiet=True)
        desk.wait_for(lambda: desk.tray_icon(name), "the tray icon")
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i", text_path],
                                 env=desk.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        time.sleep(0.3)
        wait_quiet(proc.pid)  # the program has seen the clipboard change
        before = vm(proc.pid, "VmRSS")
        ticks = cpu_ticks(proc.pid)
        start = time.monotonic()
        desk.press_key("ctrl+alt+c")
        window = harness.wait_until(lambda: desk.find_windows(name=REGISTRATION),
                                    "the registration window", timeout=300, interval=0.02)
        mapped = time.monotonic()
        shown = max(wait_quiet(proc.pid), mapped) - start
        cpu = (cpu_ticks(proc.pid) - ticks) / TICK
        peak = vm(proc.pid, "VmHWM")
        desk.activate_window(window[0])
        ok_start = time.monotonic()
        desk.press_key("Return")
        harness.wait_until(lambda: not desk.find_windows(name=REGISTRATION),
                           "the window to hide after OK", timeout=300)
        stored = time.monotonic() - ok_start
        ok_cpu = (cpu_ticks(proc.pid) - ticks) / TICK - cpu
        with open(category, "rb") as f:
            data = f.read()
        header_end = data.find(b"\r\n") + 2
        exact = data[header_end:] == expected + b"\r\n"
        harness.stop_process(proc)
        return shown, cpu, peak, before, stored, ok_cpu, exact
    finally:
        if owner is not None:
            harness.stop_process(owner)
        shutil.rmtree(work, ignore_errors=True)


def main():
    programs = [os.path.abspath(p) for p in sys.argv[1:]]
    work = tempfile.mkdtemp(prefix="snipcase-bench-texts-")
    try:
        texts = make_texts(work)
        results = {}
        with harness.Desktop() as desk:
            for label, program in zip(("new", "reference"), programs):
                for name, (path, expected) in texts.items():
                    results[label, name] = measure(desk, program, path, expected)
        for name in texts:
            limit_s, limit_mb = TARGETS[name]
            s, cpu, peak, rest, ok, ok_cpu, exact = results["new", name]
            print("%-18s show %6.2f s (CPU %5.2f s)  peak RSS %7.1f MB (%5.1f MB before)  "
                  "OK %5.2f s (CPU %5.2f s)  stored %s  target < %g s, < %d MB: %s" %
                  (name, s, cpu, peak, rest, ok, ok_cpu, "byte-exact" if exact else "DIFFERS",
                   limit_s, limit_mb, "met" if s < limit_s and peak < limit_mb else "MISSED"))
            if ("reference", name) in results:
                rs, rcpu, rpeak, _, rok, rok_cpu, rexact = results["reference", name]
                print("%-18s reference show %6.2f s (CPU %5.2f s)  peak RSS %7.1f MB  OK %5.2f s "
                      "(CPU %5.2f s)  stored %s  ratio show %.3f  CPU %.3f  peak %.2f" %
                      ("", rs, rcpu, rpeak, rok, rok_cpu, "byte-exact" if rexact else "DIFFERS",
                       s / rs, cpu / max(rcpu, 0.01), peak / rpeak))
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
PY
