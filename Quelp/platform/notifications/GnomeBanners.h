#pragma once

// GNOME's do-not-disturb switch: the desktop setting org.gnome.desktop.notifications
// show-banners, read through GSettings. Off where the setting does not exist (another desktop).
namespace GnomeBanners {
bool switchedOff();
} // namespace GnomeBanners
