#!/usr/bin/python3
"""A desktop portal that offers global shortcuts only, the way Plasma 6 serves them:
CreateSession makes a session, BindShortcuts registers the shortcuts it is given, and Activated
is raised when the test asks. It runs on the session bus named by
DBUS_SESSION_BUS_ADDRESS as org.freedesktop.portal.Desktop.

Run with /usr/bin/python3 (it has python3-dbus and python3-gi). Output, one line each:
    ready                      the portal's name is owned
    create N                   CreateSession, with N shortcuts in its options
    bind ID TRIGGER            BindShortcuts registered shortcut ID, preferred trigger TRIGGER
    close                      a session was closed
Commands on stdin, one per line, answered by "done COMMAND" (or "error COMMAND: WHY"):
    press ID    raises Activated for shortcut ID of the newest session
The process ends when stdin closes.
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"


def say(line):
    print(line, flush=True)


def caller_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        say("close")
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.session = None
        self.bound = {}

    def answer(self, sender, options, results):
        path = "%s/request/%s/%s" % (PORTAL_PATH, caller_part(sender), options["handle_token"])
        request = Request(self.bus, path)

        def respond():
            request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False
        GLib.idle_add(respond)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no property %s.%s" % (interface, name),
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        say("create %d" % len(options.get("shortcuts", [])))
        self.session = "%s/session/%s/%s" % (PORTAL_PATH, caller_part(sender),
                                             options["session_handle_token"])
        Session(self.bus, self.session)
        return self.answer(sender, options, {"session_handle": dbus.String(self.session)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
        assigned = []
        for shortcut_id, properties in shortcuts:
            trigger = str(properties.get("preferred_trigger", ""))
            say("bind %s %s" % (shortcut_id, trigger))
            self.bound[str(shortcut_id)] = trigger
            assigned.append(dbus.Struct(
                (shortcut_id, dbus.Dictionary({
                    "description": properties.get("description", ""),
                    "trigger_description": dbus.String("Ctrl+Alt+" + trigger[-1:].upper()),
                }, signature="sv"))))
        return self.answer(sender, options,
                           {"shortcuts": dbus.Array(assigned, signature="(sa{sv})")})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass


def serve_stdin(portal, loop):
    def readable(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        command = line.strip()
        words = command.split()
        if len(words) == 2 and words[0] == "press" and portal.session:
            portal.Activated(dbus.ObjectPath(portal.session), words[1], dbus.UInt64(0),
                             dbus.Dictionary({}, signature="sv"))
            say("done " + command)
        else:
            say("error %s: no session or unknown command" % command)
        return True
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, readable)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)  # noqa: F841 (kept owned)
    portal = Portal(bus)
    loop = GLib.MainLoop()
    serve_stdin(portal, loop)
    say("ready")
    loop.run()


if __name__ == "__main__":
    main()
