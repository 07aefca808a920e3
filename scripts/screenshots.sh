#!/usr/bin/env bash
# Takes the README's screenshots on a private virtual desktop (Xvfb, openbox, trayer):
# docs/registration-window.png and docs/tray-menu.png.
#   scripts/screenshots.sh [PROGRAM]     (default: builds build/run/bin/snipcase)
set -euo pipefail
cd "$(dirname "$0")/.."

SNIPCASE_SCREENSHOT_DEPS=1 scripts/deps.sh
program=${1:-}
if [[ -z "$program" ]]; then
    build=${SNIPCASE_BUILD_DIR:-build/run}
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF \
        -DSNIPCASE_BENCH=OFF >/dev/null
    cmake --build "$build" --parallel "$(nproc)" --target snipcase
    program="$build/bin/snipcase"
fi
mkdir -p docs

/usr/bin/python3 - "$(realpath "$program")" "$(pwd)/docs" <<'PY'
import os, shutil, subprocess, sys, tempfile
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "e2e"))
import harness

program, docs = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="snipcase-shots-")
try:
    copy = os.path.join(work, "snipcase")
    shutil.copy2(program, copy)
    os.mkdir(os.path.join(work, "Logs"))
    for name in ("メモ", "リンク集", "作業記録"):
        open(os.path.join(work, "Logs", name + ".Log"), "wb").close()
    with open(copy + ".ini", "wb") as f:
        f.write(b"[Options]\r\nHotKeyEnabled=1\r\n")
    with harness.Desktop() as desk:
        desk.spawn([copy], name="snipcase")
        desk.wait_for(lambda: desk.tray_icon("snipcase"), "the tray icon")
        desk.open_titled_window("Snipcase のページ - Web Browser")
        desk.set_clipboard("クリップボードの文章が\nここに表示されます。\n\tインデントも保たれます。",
                           url="https://example.org/snipcase/")
        desk.press_key("ctrl+alt+c")
        title = "^Snipcase - メモの登録$"
        window = desk.wait_for(lambda: desk.find_windows(name=title), "the registration window")[0]
        desk.type_text("Snipcase")
        def shoot(target, out, crop=None):
            argv = ["import", "-window", target]
            if crop:
                argv += ["-crop", crop]
            subprocess.run(argv + [out], env=desk.env, check=True)
        shoot(str(window), os.path.join(docs, "registration-window.png"))
        desk.press_key("Escape")
        desk.wait_for(lambda: not desk.find_windows(name=title), "the window to hide")
        desk.click_tray_icon("snipcase", button=3)
        def menu():
            for w in desk.find_windows(classname="snipcase"):
                geometry = desk.window_geometry(w)
                if geometry[2] > 48 and geometry[3] > 48:
                    return geometry
            return None
        x, y, width, height = desk.wait_for(menu, "the resident menu")
        tray = desk.window_geometry(desk.tray_icon("snipcase"))
        left, top = min(x, tray[0]) - 8, min(y, tray[1]) - 8
        right = max(x + width, tray[0] + tray[2]) + 8
        bottom = max(y + height, tray[1] + tray[3]) + 8
        shoot("root", os.path.join(docs, "tray-menu.png"),
              "%dx%d+%d+%d" % (right - left, bottom - top, max(left, 0), max(top, 0)))
        desk.press_key("Escape")
    print("Screenshots written to docs/registration-window.png and docs/tray-menu.png")
finally:
    shutil.rmtree(work, ignore_errors=True)
PY
