#include "WimbleCore/session/DefaultShortcut.h"

namespace DefaultShortcut {

namespace {

constexpr qint64 space = 49;
constexpr qint64 super = 256;
constexpr qint64 shift = 512;
constexpr qint64 alt = 2048;
constexpr qint64 ctrl = 4096;

// In order of preference: the old Alt+Space first (a desktop that left it free keeps the
// habit), then the nearest chords that keep one hand on Alt and Space.
const QList<Chord> &preferred() {
    static const QList<Chord> chords{
        {space, alt},
        {space, alt | shift},
        {space, ctrl | alt},
        {space, ctrl | shift},
    };
    return chords;
}

} // namespace

const QList<DesktopBinding> &shippedSpaceBindings() {
    static const QList<DesktopBinding> bindings{
        // org.gnome.desktop.wm.keybindings
        {QStringLiteral("GNOME"), {space, alt}, QStringLiteral("activate-window-menu")},
        {QStringLiteral("GNOME"), {space, super}, QStringLiteral("switch-input-source")},
        {QStringLiteral("GNOME"),
         {space, super | shift},
         QStringLiteral("switch-input-source-backward")},
        // KRunner's entry in /usr/share/kglobalaccel (Alt+Space, Alt+F2, Search); KWin's window
        // menu is Alt+F3 and nothing of KWin, the session or Klipper is on Space.
        {QStringLiteral("KDE Plasma"), {space, alt}, QStringLiteral("KRunner")},
        // xfwm4's part of xfce4-keyboard-shortcuts.xml
        {QStringLiteral("Xfce"), {space, alt}, QStringLiteral("popup_menu_key")},
        // /etc/xdg/openbox/rc.xml: A-space
        {QStringLiteral("openbox"), {space, alt}, QStringLiteral("ShowMenu client-menu")},
    };
    return bindings;
}

QList<DesktopBinding> holdersOf(Chord chord) {
    QList<DesktopBinding> holders;
    for (const DesktopBinding &binding : shippedSpaceBindings())
        if (binding.chord == chord)
            holders << binding;
    return holders;
}

Chord chosen() {
    for (const Chord &chord : preferred())
        if (holdersOf(chord).isEmpty())
            return chord;
    return preferred().last();
}

} // namespace DefaultShortcut
