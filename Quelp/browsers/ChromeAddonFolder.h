#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The copy of the Chrome add-on's folder that the user loads by hand on Chrome's extensions
// page, kept in the application-support folder as "Chrome Add-on" and refreshed from the
// folder among the program's resources whenever they differ in any byte.
namespace ChromeAddonFolder {

// Relative path ("/manifest.json") to the file's bytes, for every file below a folder, hidden
// ones included; folders are not entries and unreadable files are left out.
using Snapshot = QMap<QString, QByteArray>;
Snapshot snapshot(const QString &folder);

// The add-on folder among the program's resources.
QString bundledSource();
// AppPaths::support() + "/Chrome Add-on".
QString copyPath();

enum class Outcome { noSource, unchanged, replaced, failed };
// Leaves an equal copy alone; otherwise removes whatever is at `copy` (a link is removed, never
// followed) and copies the source there afresh. Failures leave it to the next refresh.
Outcome refresh(const QString &source, const QString &copy);

// The bundled folder to the application-support copy.
void installChromeAddonCopy();

} // namespace ChromeAddonFolder
