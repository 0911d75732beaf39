"""The tray of KDE and GNOME, as far as a program meets it: a StatusNotifierWatcher with a host.

Run as a program, it owns org.kde.StatusNotifierWatcher on the session bus, says that a host is
registered, and prints every item that registers or goes away. Imported, it is the host's side:
it lists the registered items, reads and activates one, and reads and clicks its menu through
com.canonical.dbusmenu.
"""
import signal
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
CALL_TIMEOUT_MS = 20000

# Qt finds the tray through introspection: the properties must be in it.
WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg name="item" type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg name="item" type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""


class Watcher:
    """Keeps the registered items as "<bus name><object path>", as the desktops' watchers do."""

    def __init__(self, bus):
        self.bus = bus
        self.items = []
        self.watches = {}
        interface = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        bus.register_object(WATCHER_PATH, interface, self.on_call, self.on_get, None)

    def on_call(self, bus, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (argument,) = parameters.unpack()
            # An item names either its bus name (at the usual path) or its path (on the caller).
            if argument.startswith("/"):
                service, item_path = sender, argument
            else:
                service, item_path = argument, DEFAULT_ITEM_PATH
            self.register(service + item_path, service, sender)
        elif method == "RegisterStatusNotifierHost":
            print("host", parameters.unpack()[0], flush=True)
        invocation.return_value(None)

    def on_get(self, bus, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def register(self, item, service, sender):
        if item in self.items:
            return
        self.items.append(item)
        print("registered", item, "by", sender, flush=True)
        self.emit("StatusNotifierItemRegistered", item)
        self.watches[item] = Gio.bus_watch_name_on_connection(
            self.bus, service, Gio.BusNameWatcherFlags.NONE, None,
            lambda *_: self.unregister(item))

    def unregister(self, item):
        if item not in self.items:
            return
        self.items.remove(item)
        Gio.bus_unwatch_name(self.watches.pop(item))
        print("unregistered", item, flush=True)
        self.emit("StatusNotifierItemUnregistered", item)

    def emit(self, name, item):
        self.bus.emit_signal(None, WATCHER_PATH, WATCHER, name, GLib.Variant("(s)", (item,)))


def run_watcher():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    Watcher(bus)
    # The object is in place before its name appears: a program never sees one without the other.
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (WATCHER, 4)), GLib.VariantType("(u)"),
                          Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None).unpack()[0]
    if reply != 1:
        print("could not own", WATCHER, "reply", reply, file=sys.stderr, flush=True)
        return 1
    print("watching", flush=True)
    loop = GLib.MainLoop()
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, loop.quit)
    loop.run()
    return 0


class Host:
    """The tray host's calls, made synchronously on the session bus."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(self, name, path, interface, method, arguments=None, reply=None):
        result = self.bus.call_sync(name, path, interface, method, arguments,
                                    GLib.VariantType(reply) if reply else None,
                                    Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)
        return result.unpack() if result is not None else None

    def bus_call(self, method, argument, reply):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         method, GLib.Variant("(s)", (argument,)), reply)[0]

    def has_owner(self, name):
        return self.bus_call("NameHasOwner", name, "(b)")

    def process_of(self, name):
        return self.bus_call("GetConnectionUnixProcessID", name, "(u)")

    def watcher_property(self, name):
        return self.call(WATCHER, WATCHER_PATH, PROPERTIES, "Get",
                         GLib.Variant("(ss)", (WATCHER, name)), "(v)")[0]

    def items(self):
        """The registered items as (bus name, object path)."""
        found = []
        for item in self.watcher_property("RegisteredStatusNotifierItems"):
            slash = item.index("/")
            found.append((item[:slash], item[slash:]))
        return found

    def item_properties(self, item):
        service, path = item
        return self.call(service, path, PROPERTIES, "GetAll", GLib.Variant("(s)", (ITEM,)),
                         "(a{sv})")[0]

    def activate(self, item, x=0, y=0):
        """A primary click on the icon, as the host sends it."""
        service, path = item
        self.call(service, path, ITEM, "Activate", GLib.Variant("(ii)", (x, y)))

    def menu_entries(self, item):
        """Every entry of the item's menu, depth first, as (id, properties)."""
        service = item[0]
        menu_path = self.item_properties(item)["Menu"]
        # A host announces the menu before it reads it, so the program can fill it in.
        self.call(service, menu_path, MENU, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
        _, layout = self.call(service, menu_path, MENU, "GetLayout",
                              GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        entries = []

        def walk(node):
            entry_id, properties, children = node
            entries.append((entry_id, properties))
            for child in children:
                walk(child)
        walk(layout)
        return entries[1:]

    def click_entry(self, item, entry_id):
        service = item[0]
        menu_path = self.item_properties(item)["Menu"]
        self.call(service, menu_path, MENU, "Event",
                  GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("i", 0), 0)))

    def entry_labelled(self, item, label):
        """The id of the shown, enabled menu entry that reads label, or None."""
        for entry_id, properties in self.menu_entries(item):
            shown = properties.get("visible", True) and properties.get("enabled", True)
            if shown and readable_label(properties.get("label", "")) == label:
                return entry_id
        return None


def readable_label(label):
    """A dbusmenu label as shown: "_" marks the mnemonic, "__" is an underscore."""
    return "_".join(part.replace("_", "") for part in label.split("__"))


if __name__ == "__main__":
    sys.exit(run_watcher())
