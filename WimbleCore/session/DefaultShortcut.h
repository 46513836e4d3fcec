#pragma once

#include <QList>
#include <QString>

// The quick-paste shortcut a new user starts with: one that the common Linux desktops leave
// free in their shipped defaults. The tables below hold each desktop's default bindings on the
// Space key, as Debian 12 ships them (GNOME's gsettings schemas, KDE Plasma's kglobalaccel
// defaults of KWin, KRunner and the session, Xfce's xfce4-keyboard-shortcuts.xml, openbox's
// rc.xml). Key codes and modifier masks are the stored forms (Space is 49; Ctrl 4096, Alt 2048,
// Shift 512, Super 256).
namespace DefaultShortcut {

struct Chord {
    qint64 code = 0;
    qint64 modifiers = 0;
    bool operator==(const Chord &) const = default;
};

struct DesktopBinding {
    QString desktop; // "GNOME", "KDE Plasma", "Xfce", "openbox"
    Chord chord;
    QString action; // what the desktop does with it
};

// Every shipped default binding on Space of the four desktops.
const QList<DesktopBinding> &shippedSpaceBindings();

// The desktops' bindings that hold this chord (empty: free everywhere).
QList<DesktopBinding> holdersOf(Chord chord);

// The first of our preferred chords that no desktop holds: Alt+Shift+Space.
Chord chosen();

} // namespace DefaultShortcut
