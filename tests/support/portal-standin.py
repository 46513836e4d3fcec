#!/usr/bin/env python3
"""A stand-in desktop portal on the case's own session bus: org.freedesktop.portal.Desktop with
GlobalShortcuts (version 1) and RemoteDesktop (keyboard, pointer, touch). Every call is printed as one line on standard output ("call
CreateSession ..."), "ready" once the name is owned. The case steers it through
org.quelp.PortalStandIn: Press(id) sends Activated for the latest session, Decline(true) makes
the next BindShortcuts or Start answer 1 (the user said no), TakeWithSession("keys") makes
CreateSession hold the shortcuts passed in its options, as KDE Plasma 5.27's portal does
("taken": held without a key, as when another program has it; "": ignored, the default).
ListShortcuts lists what the session holds. Each key of NotifyKeyboardKeycode
is printed as "key CODE STATE". With --forward-keys (in a GNOME Shell session) those keys also
go on to mutter's own remote desktop, as GNOME's portal does, so they reach the window in front."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
FORWARD = "--forward-keys" in sys.argv[1:]
MUTTER = "org.gnome.Mutter.RemoteDesktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REMOTE = "org.freedesktop.portal.RemoteDesktop"


def say(*words):
    print(" ".join(str(w) for w in words), flush=True)


class Request(dbus.service.Object):
    def __init__(self, sender, token):
        self.path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        dbus.service.Object.__init__(self, bus, self.path)

    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, path):
        dbus.service.Object.__init__(self, bus, path)
        self.path = path
        self.held = {}  # shortcut id -> its trigger

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        say("call Close", self.path)
        self.remove_from_connection()


class RemoteSessions(dbus.service.Object):
    """RemoteDesktop's CreateSession: dbus-python finds a method by name and interface along
    the classes, so the same name serves both interfaces."""

    @dbus.service.method(REMOTE, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        return self.create_session(options, sender)


class Portal(RemoteSessions):
    def __init__(self):
        RemoteSessions.__init__(self, bus, PATH)
        self.session = None
        self.decline = False
        self.take = ""
        self.mutter = None

    def answer(self, sender, options, response, results):
        request = Request(sender, options.get("handle_token", "t"))
        GLib.idle_add(lambda: request.Response(dbus.UInt32(response), results) and False)
        return dbus.ObjectPath(request.path)

    def declined(self):
        response = 1 if self.decline else 0
        self.decline = False
        return response

    @dbus.service.method(REMOTE, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SelectDevices(self, session, options, sender=None):
        say("call SelectDevices", session, "types", int(options.get("types", 0)))
        return self.answer(sender, options, 0, dbus.Dictionary({}, signature="sv"))

    @dbus.service.method(REMOTE, in_signature="osa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Start(self, session, parent, options, sender=None):
        response = self.declined()
        say("call Start", session, "answer", response)
        if FORWARD and response == 0 and self.mutter is None:
            desk = bus.get_object(MUTTER, "/org/gnome/Mutter/RemoteDesktop")
            path = dbus.Interface(desk, MUTTER).CreateSession()
            self.mutter = dbus.Interface(bus.get_object(MUTTER, path), MUTTER + ".Session")
            self.mutter.Start()
        return self.answer(sender, options, response,
                           dbus.Dictionary({"devices": dbus.UInt32(1)}, signature="sv"))

    @dbus.service.method(REMOTE, in_signature="oa{sv}iu", out_signature="")
    def NotifyKeyboardKeycode(self, session, options, keycode, state):
        if self.mutter is not None:
            self.mutter.NotifyKeyboardKeycode(dbus.UInt32(keycode), dbus.Boolean(state))
        say("key", int(keycode), int(state))

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        return self.create_session(options, sender)

    def create_session(self, options, sender):
        token = options.get("session_handle_token", "s")
        path = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        self.session = Session(path)
        say("call CreateSession", path)
        if self.take:
            for ident, props in options.get("shortcuts", []):
                trigger = props.get("preferred_trigger", "") if self.take == "keys" else ""
                self.session.held[str(ident)] = trigger
        return self.answer(sender, options, 0,
                           dbus.Dictionary({"session_handle": path}, signature="sv"))

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        for ident, props in shortcuts:
            say("call BindShortcuts", session, ident, props.get("preferred_trigger", ""),
                "|", props.get("description", ""))
        response = self.declined()
        if response == 0 and self.session is not None and self.session.path == session:
            for ident, props in shortcuts:
                self.session.held[str(ident)] = props.get("preferred_trigger", "")
        bound = self.listed({str(i): p.get("preferred_trigger", "") for i, p in shortcuts})
        return self.answer(sender, options, response,
                           dbus.Dictionary({"shortcuts": bound}, signature="sv"))

    @dbus.service.method(SHORTCUTS, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def ListShortcuts(self, session, options, sender=None):
        say("call ListShortcuts", session)
        held = self.session.held if self.session and self.session.path == session else {}
        return self.answer(sender, options, 0,
                           dbus.Dictionary({"shortcuts": self.listed(held)}, signature="sv"))

    @staticmethod
    def listed(held):
        return dbus.Array([dbus.Struct((i, dbus.Dictionary({"trigger_description": t},
                                                            signature="sv")))
                           for i, t in held.items()], signature="(sa{sv})")

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, ident, timestamp, options):
        pass

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1, variant_level=1)
        if interface == REMOTE and name == "AvailableDeviceTypes":
            return dbus.UInt32(7, variant_level=1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method("org.quelp.PortalStandIn", in_signature="s", out_signature="")
    def Press(self, ident):
        say("press", ident)
        self.Activated(dbus.ObjectPath(self.session.path), ident, dbus.UInt64(1),
                       dbus.Dictionary({}, signature="sv"))

    @dbus.service.method("org.quelp.PortalStandIn", in_signature="b", out_signature="")
    def Decline(self, decline):
        self.decline = bool(decline)

    @dbus.service.method("org.quelp.PortalStandIn", in_signature="s", out_signature="")
    def TakeWithSession(self, take):
        self.take = str(take)


portal = Portal()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus, do_not_queue=True)
say("ready")
GLib.MainLoop().run()
