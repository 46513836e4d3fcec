#!/usr/bin/python3
# The peer of the moving frog: a GTK window playing a GIF (GdkPixbufAnimation in a GtkImage) on
# white, until killed. Usage: gif_player.py FILE
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title="gif")
provider = Gtk.CssProvider()
provider.load_from_data(b"window { background: white; }")
Gtk.StyleContext.add_provider_for_screen(
    window.get_screen(), provider, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION
)
window.add(Gtk.Image.new_from_file(sys.argv[1]))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
