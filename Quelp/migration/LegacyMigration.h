#pragma once

#include "Quelp/settings/Settings.h"

#include <QSettings>
#include <QString>
#include <QStringList>

class ClaudeCodeConnector;

// Carries what a user had under the earlier app identity (AI Wimble) over to Quelp, once: the
// settings Quelp does not hold yet, the data files Quelp does not have yet, and the Claude Code
// connection while the earlier app's hooks are still installed. It copies and never deletes.
// Runs first at every start, before the secret store picks its backend and before anything reads
// the settings; after its first run a marker in the settings domain makes it return at once.
namespace LegacyMigration {

// Settings keys written to the program's own domain.
inline const QString doneKey = Settings::migratedFromAIWimble.name;
inline const QString itemsKey = Settings::migratedFromAIWimbleItems.name;
inline const QString claudeCodeItem = QStringLiteral("Claude Code connection");

// The data files carried over, in this order.
const QStringList &filesToMove();

// The earlier app's settings domain "com.aiwimble.mac": $XDG_CONFIG_HOME/com.aiwimble.mac.ini.
QString legacyDomainPath();
// The earlier app's folder "AI Wimble" beside Quelp's application-support folder.
QString legacyFolder();

struct Sources {
    QString legacyDomainPath; // the earlier settings domain (an INI file)
    QString legacyFolder;     // the earlier application-support folder
    QString supportFolder;    // Quelp's application-support folder
};
Sources defaultSources();

// What the run carried over, in order ("<n> settings", file names, "Claude Code connection"), and
// stored under itemsKey; empty when it ran before. Nothing is logged or shown: a failed copy
// leaves its file out, an unreadable Claude Code settings file skips the hooks.
// The program's settings domain, places and connector come in from the application delegate.
QStringList runIfNeeded(QSettings &appDomain, const Sources &sources,
                        ClaudeCodeConnector &connector);

} // namespace LegacyMigration
