#!/usr/bin/env bash
# Builds the Debian package: build/package/snipcase_<version>_<arch>.deb, installed under /usr.
# Install it with: apt-get install ./build/package/snipcase_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=${SNIPCASE_BUILD_DIR:-build/package}
# The programs compile in /usr/bin as their installed place: the prefix and CPack's must agree.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF \
    -DSNIPCASE_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCPACK_PACKAGING_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
ls "$build"/snipcase_*.deb
