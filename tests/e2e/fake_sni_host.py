#!/usr/bin/python3
"""A small D-Bus tray panel for the tests: a StatusNotifierWatcher with one host registered,
on the session bus named by DBUS_SESSION_BUS_ADDRESS. Programs register their icons with it
as they would with a desktop's panel; the test then clicks them through it.

Run with /usr/bin/python3 (it has python3-dbus and python3-gi). Output, one line each:
    ready                                 the watcher's name is owned
    registered SERVICE PATH PIXMAPS TITLE an item registered; PIXMAPS is the number of icon
                                          pictures it offers, TITLE its title
Commands on stdin, one per line, answered by "done COMMAND" (or "error COMMAND: WHY"):
    activate    Activate(x, y) on the newest item, as a panel does on a left click
    double      two Activate calls sent back to back, as a panel does on a double click
    menu        ContextMenu(x, y), as a panel does on a right click
The process ends when stdin closes.
"""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
PROPERTIES = "org.freedesktop.DBus.Properties"

# Qt reads IsStatusNotifierHostRegistered through an introspected interface: the property
# must be listed here, or Qt never learns that a panel is there.
INTROSPECTION = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface" type="s" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface" type="s" direction="in"/>
      <arg name="values" type="a{sv}" direction="out"/>
    </method>
  </interface>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, WATCHER_PATH)
        self.bus = bus
        self.items = []  # (bus name, object path), oldest first

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names its bus name, or only its object path on the caller's connection.
        if service.startswith("/"):
            name, path = sender, service
        else:
            name, path = service, "/StatusNotifierItem"
        self.items.append((name, path))
        self.StatusNotifierItemRegistered(name + path)
        # Ask for the item's pictures as a panel does before it draws the icon; later, so
        # that the item's own registration call has returned first.
        GLib.idle_add(self.describe, name, path)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER)
    def StatusNotifierHostRegistered(self):
        pass

    def values(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array([n + p for n, p in self.items],
                                                        signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.values()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.values() if interface == WATCHER else {}

    def describe(self, name, path):
        # Never a blocking call: the item's program may be calling us at the same moment.
        def described(values):
            say("registered %s %s %d %s" % (name, path, len(values.get("IconPixmap", [])),
                                            values.get("Title", "")))

        def failed(error):
            say("registered %s %s -1 error:%s" % (name, path, error.get_dbus_name()))

        self.bus.call_async(name, path, PROPERTIES, "GetAll", "s", (ITEM,),
                            described, failed)
        return False

    def call_item(self, method, reply_handler, error_handler):
        name, path = self.items[-1]
        self.bus.call_async(name, path, ITEM, method, "ii", (10, 10),
                            reply_handler, error_handler)


def serve_commands(watcher, loop):
    pending = {"count": 0}

    def finished(command):
        pending["count"] -= 1
        if pending["count"] == 0:
            say("done " + command)

    def failed(command, error):
        say("error %s: %s" % (command, error))

    def run(command):
        if not watcher.items:
            say("error %s: no item registered" % command)
            return
        methods = {"activate": ["Activate"], "double": ["Activate", "Activate"],
                   "menu": ["ContextMenu"]}.get(command)
        if methods is None:
            say("error %s: unknown command" % command)
            return
        # Sent without waiting for the answers, as a panel's two clicks arrive together.
        pending["count"] = len(methods)
        for method in methods:
            watcher.call_item(method, lambda *_: finished(command),
                              lambda error: failed(command, error))

    def readable(fd, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        if line.strip():
            run(line.strip())
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, readable)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    # The host first: Qt asks for it when it decides whether to use a D-Bus tray.
    host_name = dbus.service.BusName("org.kde.StatusNotifierHost-%d" % os.getpid(), bus)
    watcher_name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    watcher.StatusNotifierHostRegistered()
    loop = GLib.MainLoop()
    serve_commands(watcher, loop)
    say("ready")
    loop.run()
    del host_name, watcher_name


if __name__ == "__main__":
    sys.exit(main())
