#!/usr/bin/env bash
# Installs what is missing, builds, and runs Snipcase.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=${SNIPCASE_BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF -DSNIPCASE_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

bin="$build/src/cli"
mkdir -p "$bin/Logs"
"$bin/snipcase-cli" categories
