#pragma once

#include "WimbleCore/claude/HookError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Quelp's entries in Claude Code's settings file (~/.claude/settings.json) and the hook script
// they run. Claude Code runs the command of every hook entry on its "Stop" and "Notification"
// events with the event's JSON on standard input; the script hands that JSON to the local server.
//
// The editor reads tolerantly, never touches a file it cannot parse or whose shape it cannot
// edit, keeps a dated backup beside the file before every change, changes only the bytes of its
// own entries, and writes the file back atomically. It holds no state; everything is synchronous.
//
// Failures: HookError for a settings file that is not a JSON object, FileError for the file
// system (reading, backing up, creating the folder, writing).
namespace ClaudeHooks {

// Occurs in the hook script's file name, so in every command Quelp writes.
inline const QString marker = QStringLiteral("quelp-hook");
// The same for commands written by the earlier product; they count as Quelp's.
inline const QString legacyMarker = QStringLiteral("ai-wimble-hook");

struct HookEvent {
    QString event; // Claude Code's event name
    QString arg;   // what the command passes to the script
};
// ("Stop", "stop"), ("Notification", "notification"): the order entries are added and tested in.
const QList<HookEvent> &events();

// The settings document: the file's top-level object. An absent file, an empty one or one of
// only white space reads as an empty document; invalid JSON or a top level that is not an
// object throws HookError; a read failure throws FileError.
QJsonObject read(const QString &settingsPath);

// Every event of events() has at least one entry whose command is Quelp's (or the earlier
// product's).
bool isInstalled(const QJsonObject &settings);
// Some entry under any event has a command of the earlier product.
bool hasLegacyHooks(const QJsonObject &settings);

// Adds one group per event running the script; earlier entries of Quelp and of the earlier
// product are removed first, so there is always exactly one Quelp entry per event.
QJsonObject install(const QJsonObject &settings, const QString &scriptPath);
// Removes every entry of Quelp and of the earlier product; groups and events left empty go, and
// with removeEmptyHooksKey so does an emptied "hooks" member.
QJsonObject uninstall(const QJsonObject &settings, bool removeEmptyHooksKey);

// The same edits on the file's bytes: every byte outside Quelp's own entries stays as written.
// An empty text (or one of white space) gets a new document. Throws HookError for text that is
// not a JSON object, and for a "hooks" that is not an object or an event of Quelp's that is not
// a list (Quelp cannot edit those without losing what it does not own).
QByteArray installText(const QByteArray &bytes, const QString &scriptPath);
QByteArray uninstallText(const QByteArray &bytes);

// Copies the settings file to "settings.json.quelp-backup-<yyyyMMdd-HHmmss>" (then "-2", "-3"...
// while taken) beside it, stamped in local time, with mode 0600; then only the newest ten of
// those backups are kept. None when there is no file or it is empty.
std::optional<QString> backup(const QString &settingsPath, const QDateTime &now);
// Removes all but the newest ten of Quelp's backups in the folder (links are not Quelp's).
void pruneBackups(const QString &folder);

// Pretty-printed (two spaces, sorted keys, `"key": value`, plain slashes), a final line feed,
// written atomically. A settings file that is a symbolic link is written through to its target.
void write(const QJsonObject &settings, const QString &settingsPath);

// read, installText, and when that changed anything, backup and write. Returns the backup's
// location (none when there was no file or nothing to change).
std::optional<QString> connect(const QString &settingsPath, const QString &scriptPath,
                               const QDateTime &now = QDateTime::currentDateTime());
// read; nothing when there is no file or nothing to take out; else backup, uninstallText and
// write. Returns the backup's location.
std::optional<QString> disconnect(const QString &settingsPath,
                                  const QDateTime &now = QDateTime::currentDateTime());

// The twelve-line POSIX shell script that posts its standard input to the local server with
// curl at `curlPath` (absolute; quoted for the shell when it holds more than letters, digits and
// "/._+-").
QString hookScript(int port, const QString &curlPath);

// The group Quelp adds under one event: one command entry running the script, 10 s time-out.
QJsonObject quelpGroup(const QString &scriptPath, const QString &arg);

// Empty or only white space: a settings file that counts as an empty document.
bool isBlank(const QByteArray &bytes);

// The command line of one hook entry: the script's path in POSIX single quotes (so that no
// character of the home folder's path can end the word or be expanded), a space, the argument.
QString command(const QString &scriptPath, const QString &arg);

} // namespace ClaudeHooks
