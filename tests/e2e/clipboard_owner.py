#!/usr/bin/python3
"""Owns the CLIPBOARD selection like a browser does: the copied text plus the page address in
the formats browsers publish (text/x-moz-url-priv as UTF-16LE, chromium/x-source-url as UTF-8).

Usage: clipboard_owner.py (--text TEXT | --text-file PATH) [--url URL]
                          [--formats firefox,chromium]
--text-file offers the file's bytes as they are (they need not be UTF-8).
Prints "ready" once it owns the selection, then serves requests until stdin is closed, it is
terminated, or another client takes the selection. Exits 0 in every normal case.
"""
import argparse
import select
import signal
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    parser = argparse.ArgumentParser()
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--text")
    source.add_argument("--text-file")
    parser.add_argument("--url", default="")
    parser.add_argument("--formats", default="firefox,chromium")
    args = parser.parse_args()

    d = display.Display()
    atom = lambda name: d.intern_atom(name)
    clipboard = atom("CLIPBOARD")
    if args.text_file is not None:
        with open(args.text_file, "rb") as f:
            text = f.read()
    else:
        text = args.text.encode("utf-8")
    offers = {
        atom("UTF8_STRING"): text,
        atom("text/plain;charset=utf-8"): text,
        atom("TEXT"): text,
        Xatom.STRING: text.decode("utf-8", "replace").encode("latin-1", "replace"),
        atom("text/plain"): text,
    }
    formats = set(f for f in args.formats.split(",") if f)
    if args.url and "firefox" in formats:
        offers[atom("text/x-moz-url-priv")] = args.url.encode("utf-16-le")
    if args.url and "chromium" in formats:
        offers[atom("chromium/x-source-url")] = args.url.encode("utf-8")
    targets = atom("TARGETS")
    timestamp = atom("TIMESTAMP")

    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                           event_mask=X.PropertyChangeMask)
    # Ownership needs a real timestamp: take one from a property change of our own window.
    window.change_property(atom("SNIPCASE_TEST_OWNER"), Xatom.STRING, 8, b"1")
    while True:
        e = d.next_event()
        if e.type == X.PropertyNotify:
            since = e.time
            break
    window.set_selection_owner(clipboard, since)
    d.sync()
    if d.get_selection_owner(clipboard) != window:
        print("not-owner", flush=True)
        return 1
    print("ready", flush=True)

    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    while not stop:
        while d.pending_events():
            e = d.next_event()
            if e.type == X.SelectionClear:
                return 0
            if e.type == X.SelectionRequest:
                serve(d, e, offers, targets, timestamp, since)
        try:
            readable, _, _ = select.select([d.fileno(), sys.stdin], [], [], 1.0)
        except InterruptedError:
            continue
        if sys.stdin in readable and not sys.stdin.readline():
            return 0
    return 0


def serve(d, e, offers, targets, timestamp, since):
    prop = e.property if e.property != X.NONE else e.target
    if e.target == targets:
        e.requestor.change_property(prop, Xatom.ATOM, 32, [targets, timestamp] + list(offers))
    elif e.target == timestamp:
        e.requestor.change_property(prop, Xatom.INTEGER, 32, [since])
    elif e.target in offers:
        e.requestor.change_property(prop, e.target, 8, offers[e.target])
    else:
        prop = X.NONE
    reply = event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                  target=e.target, property=prop)
    e.requestor.send_event(reply, event_mask=0)
    d.flush()


if __name__ == "__main__":
    sys.exit(main())
