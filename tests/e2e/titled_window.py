#!/usr/bin/python3
"""Opens a top-level window with a known title (_NET_WM_NAME in UTF-8, WM_NAME too) and keeps
it open until stdin is closed or it is terminated. Prints the window id (decimal) once mapped.
Like a toolkit's window it notes the time of every key press and click it gets in
_NET_WM_USER_TIME, which focus stealing prevention compares with later requests.

Usage: titled_window.py TITLE [--no-net-wm-name]
"""
import select
import signal
import sys

from Xlib import X, Xatom, display


def main():
    title = sys.argv[1]
    with_net_name = "--no-net-wm-name" not in sys.argv[2:]
    d = display.Display()
    screen = d.screen()
    window = screen.root.create_window(40, 40, 320, 120, 0, screen.root_depth, X.InputOutput,
                                       X.CopyFromParent, background_pixel=screen.white_pixel,
                                       event_mask=X.StructureNotifyMask | X.KeyPressMask
                                       | X.ButtonPressMask)
    utf8 = d.intern_atom("UTF8_STRING")
    user_time = d.intern_atom("_NET_WM_USER_TIME")
    if with_net_name:
        window.change_property(d.intern_atom("_NET_WM_NAME"), utf8, 8, title.encode("utf-8"))
        window.change_property(Xatom.WM_NAME, Xatom.STRING, 8, title.encode("latin-1", "replace"))
    else:
        window.change_property(Xatom.WM_NAME, Xatom.STRING, 8, title.encode("latin-1"))
    window.set_wm_class("titledwindow", "SnipcaseTest")
    window.map()
    while True:
        e = d.next_event()
        if e.type == X.MapNotify:
            break
    print(window.id, flush=True)
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    while not stop:
        while d.pending_events():
            e = d.next_event()
            if e.type in (X.KeyPress, X.ButtonPress):
                window.change_property(user_time, Xatom.CARDINAL, 32, [e.time])
                d.flush()
        try:
            readable, _, _ = select.select([d.fileno(), sys.stdin], [], [], 1.0)
        except InterruptedError:
            continue
        if sys.stdin in readable and not sys.stdin.readline():
            break
    return 0


if __name__ == "__main__":
    sys.exit(main())
