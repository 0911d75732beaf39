#!/usr/bin/python3
"""A desktop portal that only takes screenshots and picks files, for tests on a private session
bus.

Answers org.freedesktop.portal.Screenshot.Screenshot and FileChooser.OpenFile and SaveFile as
the portal does: it returns the request's object path and then sends that request's Response
signal, with the response code and the "uri" result (as "uris" for a file) given on the command
line. With --record, it writes what a call asked for into that file, as JSON.
"""

import argparse
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
FILE_CHOOSER = "org.freedesktop.portal.FileChooser"
REQUEST = "org.freedesktop.portal.Request"


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, arguments, loop):
        super().__init__(bus, PORTAL_PATH)
        self._bus = bus
        self._arguments = arguments
        self._loop = loop

    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Screenshot(self, parent_window, options, sender):
        return self._request(options, sender, "uri", lambda uri: dbus.String(uri, variant_level=1))

    @dbus.service.method(FILE_CHOOSER, in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent_window, title, options, sender):
        return self._choose("OpenFile", parent_window, title, options, sender)

    @dbus.service.method(FILE_CHOOSER, in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SaveFile(self, parent_window, title, options, sender):
        return self._choose("SaveFile", parent_window, title, options, sender)

    def _choose(self, method, parent_window, title, options, sender):
        if self._arguments.record:
            with open(self._arguments.record, "w") as record:
                json.dump({"method": method, "parent_window": str(parent_window), "title": str(title),
                           "modal": bool(options.get("modal", False)),
                           "multiple": bool(options.get("multiple", False)),
                           "current_name": str(options.get("current_name", "")),
                           "filters": [[str(name), [[int(kind), str(glob)] for kind, glob in globs]]
                                       for name, globs in options.get("filters", [])]},
                          record)
        return self._request(options, sender, "uris",
                             lambda uri: dbus.Array([uri], signature="s", variant_level=1))

    def _request(self, options, sender, key, value):
        arguments = self._arguments
        if arguments.error:
            raise dbus.exceptions.DBusException("refused by the test",
                                                name="org.freedesktop.portal.Error.NotAllowed")
        if arguments.old_handle:
            # A portal from before handle_token: it picks the path and answers later.
            path = PORTAL_PATH + "/request/chosen_by_the_portal"
            delay = 200
        else:
            if "handle_token" not in options:
                raise dbus.exceptions.DBusException("no handle_token",
                                                    name="org.freedesktop.DBus.Error.InvalidArgs")
            path = "%s/request/%s/%s" % (PORTAL_PATH, sender[1:].replace(".", "_"),
                                         options["handle_token"])
            # As soon as the reply is out: a caller that subscribes late misses it.
            delay = 0
        request = Request(self._bus, path)
        if arguments.exit_on_call:
            GLib.timeout_add(100, self._loop.quit)
            return dbus.ObjectPath(path)
        results = {}
        if arguments.uri is not None:
            results[key] = value(arguments.uri)
        GLib.timeout_add(delay, self._respond, request, results)
        return dbus.ObjectPath(path)

    def _respond(self, request, results):
        request.Response(dbus.UInt32(self._arguments.response),
                         dbus.Dictionary(results, signature="sv"))
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--response", type=int, default=0)
    parser.add_argument("--uri")
    parser.add_argument("--old-handle", action="store_true")
    parser.add_argument("--error", action="store_true")
    parser.add_argument("--exit-on-call", action="store_true")
    parser.add_argument("--record")
    arguments = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    portal = Portal(bus, arguments, loop)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    loop.run()
    del name, portal
    return 0


if __name__ == "__main__":
    sys.exit(main())
