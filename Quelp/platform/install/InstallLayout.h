#pragma once

#include <QString>
#include <QStringList>

// Where the installed program's desktop files lie: beside <prefix>/bin/quelp are
// <prefix>/share/applications/quelp.desktop and the frog icon in
// <prefix>/share/icons/hicolor/. The build folder mirrors the icons (bin/quelp beside
// share/icons/), but holds no desktop entry: that is what tells an installed program from a
// built one.
namespace InstallLayout {

// <prefix>/share for a program at <prefix>/bin/quelp.
QString dataFolder(const QString &programPath);

// Whether the program at this path was installed with its desktop entry.
bool isInstalled(const QString &programPath);

// The frog icon beside the program, as a file path for a notification's icon; the icon
// theme's name "quelp" when there is none (a packager may have put it elsewhere in the theme).
QString notificationIcon(const QString &programPath);

// The program that starting at login should run: the first installed one among `candidates`,
// else `running` itself.
QString programToStart(const QString &running, const QStringList &candidates);
// The same for this process: the running program, the configured install location and a
// "quelp" on PATH are the candidates, in this order.
QString programToStart();

} // namespace InstallLayout
