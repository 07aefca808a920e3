#!/usr/bin/env bash
# Installs what is missing, builds, and starts Snipcase in the tray.
# The first time, Logs/ is made beside the built program with one empty category. Without a
# DISPLAY the program runs on a private virtual desktop (Xvfb, openbox, trayer) until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=${SNIPCASE_BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF -DSNIPCASE_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

bin="$build/src/ui"
program="$bin/snipcase"
if [[ ! -d "$bin/Logs" ]]; then
    mkdir -p "$bin/Logs"
    : >"$bin/Logs/メモ.Log"
    echo "Created $bin/Logs/ with the empty category メモ"
fi

if [[ -z "${DISPLAY:-}" ]]; then
    echo "No DISPLAY: starting Snipcase on a virtual X desktop (Xvfb, openbox, trayer)."
    echo "Take a screenshot from another shell with: DISPLAY=:N import -window root shot.png"
    echo "(N is the display printed below; scripts/screenshots.sh makes the README's pictures.)"
    echo "Press Ctrl+C to stop."
    exec scripts/e2e-env.sh "$program"
fi
echo "Starting $program (it lives in the tray; Exit is in the tray icon's right-button menu)."
"$program" &
disown
