#include "Quelp/migration/LegacyMigration.h"

#include "Quelp/claude/ClaudeCodeConnector.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/claude/ClaudeHooks.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Every key of the earlier domain that the program's own domain does not hold yet, with its
// value unchanged; keys the program already holds keep its value. Returns the number copied.
// The copy is of stored values as they are, whatever the key (also keys Quelp does not know):
// a loading rule would change them (a clamped number, a default for a wrong type).
int copyMissingSettings(QSettings &appDomain, const QString &legacyPath) {
    if (!QFileInfo::exists(legacyPath))
        return 0;
    const QSettings legacy(legacyPath, QSettings::IniFormat);
    int copied = 0;
    const QStringList keys = legacy.allKeys();
    for (const QString &key : keys) {
        if (appDomain.contains(key))
            continue;
        appDomain.setValue(key, legacy.value(key));
        ++copied;
    }
    return copied;
}

// Copies a file that Quelp does not have yet; a target that exists is never replaced.
bool copyFile(const QString &name, const LegacyMigration::Sources &sources) {
    const QString source = sources.legacyFolder + QLatin1Char('/') + name;
    const QString target = sources.supportFolder + QLatin1Char('/') + name;
    if (!QFileInfo::exists(source) || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    // Whole or not at all: a half-copied file would count as there and never be copied again.
    // Every one of them holds private words, topics or pairings: the user's only.
    return AtomicFile::copy(source, target, 0600).ok;
}

// Connects Quelp's hooks in place of the earlier product's. True only when connecting succeeded,
// so the list never claims a connection that was not made (the connector's message says why).
bool carryOverClaudeCode(ClaudeCodeConnector &connector) {
    try {
        if (!ClaudeHooks::hasLegacyHooks(ClaudeHooks::read(connector.settingsFile())))
            return false;
    } catch (const ClaudeHooks::Failure &) {
        return false;
    }
    return connector.connect();
}

} // namespace

namespace LegacyMigration {

const QStringList &filesToMove() {
    static const QStringList names{
        QStringLiteral("instructions.json"), QStringLiteral("LocalSecrets.json"),
        QStringLiteral("usage-counts.json"), QStringLiteral("usage-plans.json")};
    return names;
}

QString legacyDomainPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/com.aiwimble.mac.ini");
}

QString legacyFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/AI Wimble");
}

Sources defaultSources() {
    return {legacyDomainPath(), legacyFolder(), AppPaths::support()};
}

QStringList runIfNeeded(QSettings &appDomain, const Sources &sources,
                        ClaudeCodeConnector &connector) {
    if (Settings::read(appDomain, Settings::migratedFromAIWimble))
        return {};
    QStringList items;
    if (const int copied = copyMissingSettings(appDomain, sources.legacyDomainPath); copied > 0)
        items << QString::number(copied) + QStringLiteral(" settings");
    for (const QString &name : filesToMove()) {
        if (copyFile(name, sources))
            items << name;
    }
    if (carryOverClaudeCode(connector))
        items << claudeCodeItem;
    Settings::write(appDomain, Settings::migratedFromAIWimble, true);
    Settings::write(appDomain, Settings::migratedFromAIWimbleItems, items);
    return items;
}

} // namespace LegacyMigration
