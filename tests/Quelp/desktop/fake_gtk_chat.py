#!/usr/bin/python3
# A GTK chat window for the desktop watcher's tests and benchmark: GTK's accessibility bridge
# answers questions for elements by role (AT-SPI's collection interface), which Qt's does not.
# Usage: fake_gtk_chat.py [LINES]. It shows LINES lines of text in a scrolled pane and a
# "Stop generating" button (a reply is being written). Commands, one a line on standard input:
#   finished  the stop button goes (the reply is done)
#   writing   it comes back
#   quit      the app ends
# It prints "ready" when its window is shown and "ok <command>" after each command.
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, GLib

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 10
win = Gtk.Window(title="Trip plans | ChatGPT")
win.set_default_size(400, 300)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
win.add(box)
scroll = Gtk.ScrolledWindow()
scroll.set_vexpand(True)
lines = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
for i in range(rows):
    lines.pack_start(Gtk.Label(label="Line %d of the answer" % i), False, False, 0)
scroll.add(lines)
box.pack_start(scroll, True, True, 0)
stop = None


def show_stop():
    global stop
    stop = Gtk.Button(label="Stop generating")
    box.pack_start(stop, False, False, 0)
    stop.show()


show_stop()
win.connect("destroy", Gtk.main_quit)
win.show_all()

def on_input(source, condition):
    global stop
    line = sys.stdin.readline()
    if not line:
        Gtk.main_quit()
        return False
    cmd = line.strip()
    if cmd == "finished" and stop is not None:
        stop.destroy()
        stop = None
    elif cmd == "writing" and stop is None:
        show_stop()
    elif cmd == "quit":
        Gtk.main_quit()
    print("ok " + cmd, flush=True)
    return True

GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
GLib.idle_add(lambda: print("ready", flush=True) and False)
Gtk.main()
