#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The one place where the program's application identifiers (kept on every wire and record,
// e.g. "com.google.Chrome") meet the Linux names of those applications: desktop-entry ids,
// executables and WM_CLASS values.
namespace AppIdentifiers {

struct Entry {
    QString appID;
    QStringList desktopIDs;  // without ".desktop"
    QStringList executables; // base names
    QStringList wmClasses;   // instance or class names, compared case-insensitively
};

// Every known application.
const QList<Entry> &all();

// The logical identifier for a running program, from its executable's base name or one of its
// WM_CLASS names; absent when none matches.
std::optional<QString> forProgram(const QString &executable, const QStringList &wmClasses);

// The logical identifier for any program that shows a window: the one `forProgram` gives,
// else a name of its own from the window: its WM_CLASS class name, else its instance name, else
// the executable's base name. Absent when the window tells none of them. Such a name is never
// one of the known identifiers, so no application is ever located or started by it.
std::optional<QString> forWindow(const QString &executable, const QStringList &wmClasses);

// The entry of a logical identifier; absent for an unknown one.
std::optional<Entry> entry(const QString &appID);

} // namespace AppIdentifiers
