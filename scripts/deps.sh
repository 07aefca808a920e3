#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Snipcase need.
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libxcb1-dev libxcb-keysyms1-dev x11proto-dev
    xvfb openbox trayer xdotool xclip python3-xlib x11-utils
    dbus-daemon python3 python3-dbus python3-gi
    fonts-ipafont-gothic locales qt6-translations-l10n
    clang-14 libclang-rt-14-dev clang-format-14
)
# snipcase --gnome-shortcut writes through gsettings; its test reads GNOME's media-keys schema.
packages+=(libglib2.0-bin gnome-settings-daemon-common)
# The side connection to a Wayland display: the client library and wayland-scanner, which makes
# the glue of our protocol descriptions at build time. Its end-to-end test runs headless sway
# (with XWayland for the program's windows), wl-copy for a native copy, and Qt's Wayland
# platform for a native window: some 25 packages, under a minute.
packages+=(libwayland-dev libwayland-bin sway xwayland wl-clipboard qt6-wayland)
# The resident program in a headless KWin 5.27 Wayland session (test_kwin.py): KWin with
# XWayland, the desktop portal with its KDE back end (a Qt 5 program that needs Qt 5's Wayland
# platform) for the global shortcut, and KDE's protocol descriptions (the build makes the glue
# of window management from them, for the title in front on Plasma, and the tests' key
# injector). The largest set here: about 180 packages, two minutes or so.
packages+=(kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5
    plasma-wayland-protocols)
# The package test validates the desktop entries.
packages+=(desktop-file-utils)
# Syncthing for the end-to-end test of two machines kept in step (test_syncthing.py, which
# brings up loopback in a network namespace of its own with ip); the package does not depend
# on it.
packages+=(syncthing iproute2)
# KWin for the opt-in focus test under its focus stealing prevention (-DSNIPCASE_E2E_KWIN=ON):
# some 150 packages, too slow to install for every run.
if [[ "${SNIPCASE_KWIN_DEPS:-0}" == 1 ]]; then
    packages+=(kwin-x11)
fi
# wtype types into sway's clients: the key of a bindsym that runs snipcase --register, and the
# text typed into the window it opens.
packages+=(wtype)
# GNOME's compositor for the opt-in end-to-end test in a GNOME 43 session (test_mutter.py,
# -DSNIPCASE_E2E_MUTTER=ON): some 60 packages beyond the rest (zenity brings a web engine),
# about two minutes, too slow to install for every run.
if [[ "${SNIPCASE_MUTTER_DEPS:-0}" == 1 ]]; then
    packages+=(mutter)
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

# Sorting memos by subject, window or address collates Japanese text with glibc's ja_JP.UTF-8
# locale; without it the program falls back to code point order.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "Generating the ja_JP.UTF-8 locale"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
