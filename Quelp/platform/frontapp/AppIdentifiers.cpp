#include "Quelp/platform/frontapp/AppIdentifiers.h"

namespace AppIdentifiers {

const QList<Entry> &all() {
    static const QList<Entry> table = {
        {QStringLiteral("com.google.Chrome"),
         {QStringLiteral("google-chrome"), QStringLiteral("chromium")},
         {QStringLiteral("chrome"), QStringLiteral("google-chrome"), QStringLiteral("chromium"),
          QStringLiteral("chromium-browser")},
         {QStringLiteral("google-chrome"), QStringLiteral("chromium"),
          QStringLiteral("chromium-browser")}},
        {QStringLiteral("com.apple.Safari"), {}, {}, {}},
        // The desktop's file manager stands for the Finder.
        {QStringLiteral("com.apple.finder"),
         {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("nemo"), QStringLiteral("thunar"),
          QStringLiteral("org.kde.dolphin"), QStringLiteral("pcmanfm")},
         {QStringLiteral("nautilus"), QStringLiteral("nemo"), QStringLiteral("thunar"),
          QStringLiteral("dolphin"), QStringLiteral("pcmanfm")},
         {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("nautilus"), QStringLiteral("nemo"),
          QStringLiteral("thunar"), QStringLiteral("dolphin"), QStringLiteral("pcmanfm")}},
        // A plain terminal window stands for the system terminal.
        {QStringLiteral("com.apple.Terminal"),
         {QStringLiteral("org.gnome.Terminal"), QStringLiteral("xterm"),
          QStringLiteral("org.kde.konsole"), QStringLiteral("xfce4-terminal")},
         {QStringLiteral("gnome-terminal-server"), QStringLiteral("xterm"),
          QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"),
          QStringLiteral("x-terminal-emulator")},
         {QStringLiteral("gnome-terminal-server"), QStringLiteral("xterm"),
          QStringLiteral("konsole"), QStringLiteral("xfce4-terminal")}},
        {QStringLiteral("com.microsoft.VSCode"),
         {QStringLiteral("code")},
         {QStringLiteral("code")},
         {QStringLiteral("code")}},
        {QStringLiteral("com.vscodium"),
         {QStringLiteral("codium")},
         {QStringLiteral("codium")},
         {QStringLiteral("vscodium")}},
        {QStringLiteral("com.todesktop.230313mzl4w4u92"),
         {QStringLiteral("cursor")},
         {QStringLiteral("cursor")},
         {QStringLiteral("cursor")}},
        {QStringLiteral("com.exafunction.windsurf"),
         {QStringLiteral("windsurf")},
         {QStringLiteral("windsurf")},
         {QStringLiteral("windsurf")}},
        {QStringLiteral("dev.warp.Warp-Stable"),
         {QStringLiteral("dev.warp.Warp")},
         {QStringLiteral("warp"), QStringLiteral("warp-terminal")},
         {QStringLiteral("dev.warp.warp")}},
        {QStringLiteral("com.mitchellh.ghostty"),
         {QStringLiteral("com.mitchellh.ghostty")},
         {QStringLiteral("ghostty")},
         {QStringLiteral("com.mitchellh.ghostty")}},
        {QStringLiteral("com.github.wez.wezterm"),
         {QStringLiteral("org.wezfurlong.wezterm")},
         {QStringLiteral("wezterm-gui")},
         {QStringLiteral("org.wezfurlong.wezterm")}},
        {QStringLiteral("co.zeit.hyper"),
         {QStringLiteral("hyper")},
         {QStringLiteral("hyper")},
         {QStringLiteral("hyper")}},
        {QStringLiteral("com.googlecode.iterm2"), {}, {}, {}},
        {QStringLiteral("com.anthropic.claudefordesktop"),
         {QStringLiteral("claude-desktop")},
         {QStringLiteral("claude-desktop")},
         {QStringLiteral("claude")}},
        {QStringLiteral("com.openai.chat"),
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
    QStringList names(wmClasses.crbegin(), wmClasses.crend()); // the class comes last
    names << executable;
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty())
            continue;
        if (entry(name))
            return std::nullopt; // a window that names itself like an application we know
        return name;
    }
    return std::nullopt;
}

std::optional<Entry> entry(const QString &appID) {
    for (const Entry &e : all()) {
        if (e.appID == appID)
            return e;
    }
    return std::nullopt;
}

} // namespace AppIdentifiers
