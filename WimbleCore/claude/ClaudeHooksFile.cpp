// The file side of the settings editor: tolerant read, dated backup, canonical atomic write, and
// connect / disconnect built from them.
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/claude/ClaudeHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace {

QString fileName(const QString &path) {
    return QFileInfo(path).fileName();
}

bool isOnlyWhiteSpace(const QByteArray &bytes) {
    for (const char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// Follows a chain of symbolic links to the file they end at, so that the write replaces the
// user's real file and keeps their link. A chain that loops is left as it is (reading it failed
// already).
QString resolvedTarget(const QString &path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

} // namespace

namespace ClaudeHooks {

QJsonObject read(const QString &settingsPath) {
    QFile file(settingsPath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("The file “%1” couldn't be read: %2")
                            .arg(fileName(settingsPath), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("The file “%1” couldn't be read: %2")
                            .arg(fileName(settingsPath), file.errorString()));
    if (isOnlyWhiteSpace(bytes))
        return {};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw HookError::unreadable(parseError.errorString());
    if (!document.isObject())
        throw HookError::unreadable(QStringLiteral("top level is not an object"));
    return document.object();
}

std::optional<QString> backup(const QString &settingsPath, const QDateTime &now) {
    if (!QFile::exists(settingsPath))
        return std::nullopt;
    const QString folder = QFileInfo(settingsPath).absolutePath();
    // The C locale's digits and the local time zone, as a user reading the name expects.
    const QString first = folder + QStringLiteral("/settings.json.quelp-backup-") +
                          now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = first;
    for (int counter = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink();
         ++counter)
        candidate = first + QLatin1Char('-') + QString::number(counter);
    QFile source(settingsPath);
    if (!source.copy(candidate))
        throw FileError(QStringLiteral("The file “%1” couldn't be backed up: %2")
                            .arg(fileName(settingsPath), source.errorString()));
    return candidate;
}

void write(const QJsonObject &settings, const QString &settingsPath) {
    JsonWriter::Style style;
    style.pretty = true;
    style.indent = 2;
    style.spaceBeforeColon = false;
    style.escapeSlashes = false;
    const QByteArray text = JsonWriter::write(settings, style) + '\n';

    const QString target = resolvedTarget(settingsPath);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder “%1” couldn't be created.").arg(folder));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw FileError(QStringLiteral("The file “%1” couldn't be saved: %2")
                            .arg(fileName(settingsPath), file.errorString()));
}

std::optional<QString> connect(const QString &settingsPath, const QString &scriptPath,
                               const QDateTime &now) {
    const QJsonObject settings = read(settingsPath);
    const std::optional<QString> copy = backup(settingsPath, now);
    write(install(settings, scriptPath), settingsPath);
    return copy;
}

std::optional<QString> disconnect(const QString &settingsPath, const QDateTime &now) {
    const QJsonObject settings = read(settingsPath);
    if (!QFile::exists(settingsPath))
        return std::nullopt;
    const std::optional<QString> copy = backup(settingsPath, now);
    write(uninstall(settings, true), settingsPath);
    return copy;
}

} // namespace ClaudeHooks
