#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test
# (core, CLI, windows offscreen, and the real program under a virtual X server), checks the
# formatting of every C++ file, then runs the tests again in a second build under the address
# and undefined-behaviour sanitizers, with a short run of each fuzz target (scripts/sanitize.sh).
#   scripts/test.sh [CTEST_ARGS...]   the arguments go to the first build's ctest
# SNIPCASE_SKIP_SANITIZE=1 leaves out the second build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=${SNIPCASE_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIPCASE_WERROR=ON >/dev/null
# The package test packs this build for /usr (no third build); run from the build tree, the
# programs keep the portable layout all the same.
cmake "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# The Qt-free core must build without Qt on the include path.
cmake -S . -B "$build-core" -G Ninja -DSNIPCASE_CORE_ONLY=ON -DSNIPCASE_BENCH=OFF \
    -DSNIPCASE_TESTS=OFF -DSNIPCASE_WERROR=ON >/dev/null
cmake --build "$build-core" --parallel "$(nproc)" --target snipcase_core

ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"

scripts/check-format.sh
if [[ "${SNIPCASE_SKIP_SANITIZE:-0}" != 1 ]]; then
    scripts/sanitize.sh "$build-sanitize"
fi
