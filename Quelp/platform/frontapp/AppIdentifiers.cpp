/*
 * Maps what a running program shows of itself, its executable name and WM_CLASS values, to logical
 * identifiers through one constant table. forProgram searches that table, forWindow builds on it
 * and falls back to a name of the window's own, and entry goes the other way, from identifier to
 * Linux names. Comparisons are exact except for WM_CLASS, which ignores case in the table search.
 * Nothing here asks the system; callers pass in what they have read.
 */
#include "Quelp/platform/frontapp/AppIdentifiers.h"

#include "WimbleCore/base/AppID.h"

namespace AppIdentifiers {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Its order counts, because the searches return the first match. An entry with empty lists
// is found by its identifier yet never matches a running program.
const QList<Entry> &all() {
    static const QList<Entry> table = {
        {AppID::chrome,
         {QStringLiteral("google-chrome"), QStringLiteral("chromium")},
         {QStringLiteral("chrome"), QStringLiteral("google-chrome"), QStringLiteral("chromium"),
          QStringLiteral("chromium-browser")},
         {QStringLiteral("google-chrome"), QStringLiteral("chromium"),
          QStringLiteral("chromium-browser")}},
        {AppID::safari, {}, {}, {}},
        // The desktop's file manager stands for the Finder.
        {AppID::fileManager,
         {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("nemo"), QStringLiteral("thunar"),
          QStringLiteral("org.kde.dolphin"), QStringLiteral("pcmanfm")},
         {QStringLiteral("nautilus"), QStringLiteral("nemo"), QStringLiteral("thunar"),
          QStringLiteral("dolphin"), QStringLiteral("pcmanfm")},
         {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("nautilus"), QStringLiteral("nemo"),
          QStringLiteral("thunar"), QStringLiteral("dolphin"), QStringLiteral("pcmanfm")}},
        // A plain terminal window stands for the system terminal.
        {AppID::terminal,
         {QStringLiteral("org.gnome.Terminal"), QStringLiteral("xterm"),
          QStringLiteral("org.kde.konsole"), QStringLiteral("xfce4-terminal")},
         {QStringLiteral("gnome-terminal-server"), QStringLiteral("xterm"),
          QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"),
          QStringLiteral("x-terminal-emulator")},
         {QStringLiteral("gnome-terminal-server"), QStringLiteral("xterm"),
          QStringLiteral("konsole"), QStringLiteral("xfce4-terminal")}},
        {AppID::vscode,
         {QStringLiteral("code")},
         {QStringLiteral("code")},
         {QStringLiteral("code")}},
        {AppID::vscodium,
         {QStringLiteral("codium")},
         {QStringLiteral("codium")},
         {QStringLiteral("vscodium")}},
        {AppID::cursor,
         {QStringLiteral("cursor")},
         {QStringLiteral("cursor")},
         {QStringLiteral("cursor")}},
        {AppID::windsurf,
         {QStringLiteral("windsurf")},
         {QStringLiteral("windsurf")},
         {QStringLiteral("windsurf")}},
        {QStringLiteral("dev.warp.Warp-Stable"),
         {QStringLiteral("dev.warp.Warp")},
         {QStringLiteral("warp"), QStringLiteral("warp-terminal")},
         {QStringLiteral("dev.warp.warp")}},
        {AppID::ghostty, {AppID::ghostty}, {QStringLiteral("ghostty")}, {AppID::ghostty}},
        {AppID::wezterm,
         {QStringLiteral("org.wezfurlong.wezterm")},
         {QStringLiteral("wezterm-gui")},
         {QStringLiteral("org.wezfurlong.wezterm")}},
        {QStringLiteral("co.zeit.hyper"),
         {QStringLiteral("hyper")},
         {QStringLiteral("hyper")},
         {QStringLiteral("hyper")}},
        {AppID::iterm, {}, {}, {}},
        {AppID::claudeDesktop,
         {QStringLiteral("claude-desktop")},
         {QStringLiteral("claude-desktop")},
         {QStringLiteral("claude")}},
        {AppID::chatgptDesktop,
         {QStringLiteral("chatgpt")},
         {QStringLiteral("chatgpt")},
         {QStringLiteral("chatgpt")}},
        {QStringLiteral("com.marrowfen.quelp.mac"),
         {QStringLiteral("quelp")},
         {QStringLiteral("quelp")},
         {QStringLiteral("quelp")}},
    };
    return table;
}

// Executables are tried over the whole table before any WM_CLASS, so the executable wins when the
// two disagree: executable "code" with class "cursor" gives AppID::vscode. An unmatched
// executable, such as an interpreter's name, leaves the class names to decide.
std::optional<QString> forProgram(const QString &executable, const QStringList &wmClasses) {
    for (const Entry &e : all()) {
        if (!executable.isEmpty() && e.executables.contains(executable))
            return e.appID;
    }
    for (const Entry &e : all()) {
        for (const QString &wmClass : wmClasses) {
            if (!wmClass.isEmpty() && e.wmClasses.contains(wmClass, Qt::CaseInsensitive))
                return e.appID;
        }
    }
    return std::nullopt;
}

std::optional<QString> forWindow(const QString &executable, const QStringList &wmClasses) {
    if (const auto known = forProgram(executable, wmClasses))
        return known;
    // Reversing puts the class name ahead of the instance name, with the executable as the last
    // resort: WM_CLASS "main", "MyEditor" with executable "python3" is tried as MyEditor, main,
    // python3 and gives "MyEditor".
    QStringList names(wmClasses.crbegin(), wmClasses.crend()); // the class comes last
    names << executable;
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty())
            continue;
        // The search ends here instead of trying the next name, so a class equal to a known
        // identifier yields nothing even when the instance name or the executable could have
        // served.
        if (entry(name))
            return std::nullopt; // a window that names itself like an application we know
        return name;
    }
    return std::nullopt;
}

// Identifiers are compared with case, and the result is a copy, so changing it leaves the table as
// it was.
std::optional<Entry> entry(const QString &appID) {
    for (const Entry &e : all()) {
        if (e.appID == appID)
            return e;
    }
    return std::nullopt;
}

} // namespace AppIdentifiers
