#!/usr/bin/env bash
# Installs what is missing, builds, and starts Snipcase in the tray.
# The first start makes Logs/ beside the built program with one empty category. Without a
# DISPLAY the program runs on a private virtual desktop (Xvfb, openbox, trayer) until Ctrl+C;
# with one, it says which tray host will hold the icon, or how to reach Snipcase without one.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
build=${SNIPCASE_BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF -DSNIPCASE_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

bin="$build/bin"
program="$bin/snipcase"
if [[ ! -d "$bin/Logs" ]]; then
    echo "Snipcase makes $bin/Logs/ with the empty category メモ as it starts."
fi

if [[ -z "${DISPLAY:-}" ]]; then
    echo "No DISPLAY: starting Snipcase on a virtual X desktop (Xvfb, openbox, trayer)."
    echo "Take a screenshot from another shell with: DISPLAY=:N import -window root shot.png"
    echo "(N is the display printed below; scripts/screenshots.sh makes the README's pictures.)"
    echo "Press Ctrl+C to stop."
    exec scripts/e2e-env.sh "$program"
fi
# A running copy holds the abstract socket "snipcase-<uid>-<program name>-<FNV-1a of its data
# folder>" (see InstanceGuard.h); the built program's data folder is Logs/ beside it.
guard=$(/usr/bin/python3 -c '
import os, sys
h = 0xcbf29ce484222325
for b in (os.path.realpath(sys.argv[1]) + "/Logs/").encode():
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
print("snipcase-%d-snipcase-%016x" % (os.getuid(), h))' "$bin")
if grep -q "@$guard\$" /proc/net/unix 2>/dev/null; then
    echo "Snipcase already runs: this start asks it to come forward and ends. It opens the"
    echo "registration window with the clipboard text when its icon is in a tray, else its"
    echo "menu at the mouse pointer (View, Settings, Exit)."
    exec "$program"
fi

# Which tray will hold the icon: Qt takes a D-Bus panel (StatusNotifierWatcher with a host)
# when one is on the session bus at start, else an XEmbed tray (_NET_SYSTEM_TRAY_S<screen>).
tray=$(/usr/bin/python3 - 2>/dev/null <<'PY' || echo unknown
kind = "none"
try:
    import dbus
    bus = dbus.SessionBus()
    watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    if watcher.Get("org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered",
                   dbus_interface="org.freedesktop.DBus.Properties"):
        kind = "dbus"
except Exception:
    pass
if kind == "none":
    from Xlib import X, display
    d = display.Display()
    owner = d.get_selection_owner(d.intern_atom("_NET_SYSTEM_TRAY_S%d" % d.get_default_screen()))
    if owner not in (0, X.NONE) and getattr(owner, "id", owner) != 0:
        kind = "xembed"
print(kind)
PY
)
case "$tray" in
dbus) echo "Tray: a D-Bus (StatusNotifierItem) panel holds the icon." ;;
xembed) echo "Tray: an XEmbed tray holds the icon." ;;
none)
    echo "No tray host found. The icon docks if an XEmbed tray starts later; a D-Bus panel that"
    echo "starts later is used only after Snipcase is started anew. After 5 s Snipcase offers to"
    echo "switch on its hot key; running this script (or the program) again opens its menu at"
    echo "the mouse pointer." ;;
*) echo "Could not tell which tray host runs." ;;
esac
echo "Starting $program: click its tray icon (or press the hot key, once switched on) to file"
echo "the clipboard text; Settings and Exit are in the icon's right-button menu."
"$program" &
disown
