#!/usr/bin/env bash
# Draws the program's pictures into resources/pictures/ (committed; run again after changing
# scripts/draw-pictures/DrawPictures.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${SNIPCASE_BUILD_DIR:-build}/draw-pictures
cmake -S scripts/draw-pictures -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel 2 >/dev/null
mkdir -p resources/pictures
QT_QPA_PLATFORM=offscreen "$build/draw-pictures" resources/pictures
echo "Pictures written to resources/pictures/"
