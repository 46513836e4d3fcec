#pragma once

#include <QString>

// The program's logical application identifiers, spelled once. They name applications on every
// wire and record (the focus dictionary, the alert record, the status report) whatever the
// desktop calls them; Quelp/platform/frontapp/AppIdentifiers maps them to Linux programs.
namespace AppID {

inline const QString safari = QStringLiteral("com.apple.Safari");
inline const QString chrome = QStringLiteral("com.google.Chrome");
inline const QString terminal = QStringLiteral("com.apple.Terminal");
inline const QString iterm = QStringLiteral("com.googlecode.iterm2");
inline const QString ghostty = QStringLiteral("com.mitchellh.ghostty");
inline const QString wezterm = QStringLiteral("com.github.wez.wezterm");
inline const QString vscode = QStringLiteral("com.microsoft.VSCode");
inline const QString cursor = QStringLiteral("com.todesktop.230313mzl4w4u92");
inline const QString windsurf = QStringLiteral("com.exafunction.windsurf");
inline const QString vscodium = QStringLiteral("com.vscodium");
inline const QString fileManager = QStringLiteral("com.apple.finder");
inline const QString claudeDesktop = QStringLiteral("com.anthropic.claudefordesktop");
inline const QString chatgptDesktop = QStringLiteral("com.openai.chat");

} // namespace AppID
