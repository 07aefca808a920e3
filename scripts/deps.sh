#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Snipcase need.
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libxcb1-dev libxcb-keysyms1-dev x11proto-dev
    xvfb openbox trayer xdotool xclip python3-xlib x11-utils
    fonts-ipafont-gothic
)
if [[ "${SNIPCASE_FUZZ_DEPS:-0}" == 1 ]]; then
    packages+=(clang libclang-rt-14-dev)
fi
if [[ "${SNIPCASE_SCREENSHOT_DEPS:-0}" == 1 ]]; then
    packages+=(imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
