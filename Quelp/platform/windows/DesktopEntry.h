#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The parts of a freedesktop desktop entry (.desktop file) needed to start its application:
// the Exec line turned into a program and its arguments, with the field codes filled in.
struct DesktopEntry {
    QString name;
    QString exec;    // the Exec value, string escapes already undone
    QString tryExec; // empty when not given
    bool hidden = false;
    bool dbusActivatable = false; // the app is reached on the session bus under its id

    // Reads the [Desktop Entry] group of a file's text; absent when it has no Exec.
    static std::optional<DesktopEntry> parse(const QString &text);
    static std::optional<DesktopEntry> load(const QString &path);

    // The Exec line split into a program and its arguments (quoting rules of the desktop
    // entry format), %f/%u taking the first of `open`, %F/%U all of them, %c the name, %k the
    // entry's own path; %i and the deprecated codes are dropped. Items of `open` are appended
    // when the line has no file or link code. Absent for a malformed line (an open quote).
    std::optional<QStringList> command(const QStringList &open, const QString &entryPath) const;

    // The Exec line's words, without field-code handling; absent for a malformed line.
    static std::optional<QStringList> split(const QString &exec);
};
