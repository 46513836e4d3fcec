// The file side of the settings editor: tolerant read, dated backups (the last ten kept), atomic
// writes, and connect / disconnect built from them.
#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/claude/ClaudeHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

QString fileName(const QString &path) {
    return QFileInfo(path).fileName();
}

} // namespace

namespace ClaudeHooks {

namespace {

constexpr int kBackupsKept = 10;
const QString backupPrefix = QStringLiteral("settings.json.quelp-backup-");

// The file's bytes; empty for a missing file; FileError when it exists but cannot be read.
QByteArray readBytes(const QString &settingsPath) {
    const AtomicFile::ReadResult file = AtomicFile::read(settingsPath);
    if (file.unreadable())
        throw FileError(QStringLiteral("The file “%1” couldn't be read: %2.")
                            .arg(fileName(settingsPath), AtomicFile::describeError(file.error)));
    return file.bytes;
}

// The user's mode for their file; a new file is readable by its owner only.
mode_t modeFor(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return 0600;
}

void writeText(const QByteArray &text, const QString &settingsPath) {
    const QString target = AtomicFile::resolveLinks(settingsPath);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder “%1” couldn't be created.").arg(folder));
    const AtomicFile::WriteResult written =
        AtomicFile::write(settingsPath, text, {.mode = modeFor(target)});
    if (!written)
        throw FileError(QStringLiteral("The file “%1” couldn't be saved: %2.")
                            .arg(fileName(settingsPath), AtomicFile::describeError(written.error)));
}

// The order backups were made in: their time stamp, then the counter of a second backup
// within the same second.
struct BackupName {
    QString stamp;
    int counter = 1;
    QString name;
};

std::optional<BackupName> backupName(const QString &name) {
    static const QRegularExpression form(
        QStringLiteral("^settings\\.json\\.quelp-backup-(\\d{8}-\\d{6})(?:-(\\d+))?$"));
    const QRegularExpressionMatch match = form.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return BackupName{match.captured(1),
                      match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(), name};
}

} // namespace

QJsonObject read(const QString &settingsPath) {
    const QByteArray bytes = readBytes(settingsPath);
    if (isBlank(bytes))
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
    const QByteArray bytes = readBytes(settingsPath);
    // An empty file has nothing to keep, and a backup is never written empty.
    if (isBlank(bytes))
        return std::nullopt;
    const QString folder = QFileInfo(settingsPath).absolutePath();
    // The C locale's digits and the local time zone, as a user reading the name expects.
    const QString first = folder + QLatin1Char('/') + backupPrefix +
                          now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // After the last one made in the same second, never in a gap an older one left: the order of
    // the names is the order the backups were made in, which pruning goes by.
    const QString stamp = now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int last = 0;
    const QStringList taken = QDir(folder).entryList(
        {backupPrefix + stamp + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : taken)
        if (const std::optional<BackupName> made = backupName(name); made && made->stamp == stamp)
            last = std::max(last, made->counter);
    const auto named = [&first](int counter) {
        return counter <= 1 ? first : first + QLatin1Char('-') + QString::number(counter);
    };
    int counter = last + 1;
    QString candidate = named(counter);
    while (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
        candidate = named(std::max(++counter, 2));
    const AtomicFile::WriteResult written =
        AtomicFile::write(candidate, bytes, {.mode = 0600, .refuseEmpty = true});
    if (!written)
        throw FileError(QStringLiteral("The file “%1” couldn't be backed up: %2.")
                            .arg(fileName(settingsPath), AtomicFile::describeError(written.error)));
    pruneBackups(folder);
    return candidate;
}

void pruneBackups(const QString &folder) {
    std::vector<BackupName> backups;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {backupPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue; // not one Quelp made
        if (std::optional<BackupName> name = backupName(entry.fileName()))
            backups.push_back(*name);
    }
    std::sort(backups.begin(), backups.end(), [](const BackupName &a, const BackupName &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.counter < b.counter;
    });
    for (std::size_t i = 0; i + kBackupsKept < backups.size(); ++i)
        QFile::remove(folder + QLatin1Char('/') + backups[i].name);
}

void write(const QJsonObject &settings, const QString &settingsPath) {
    writeText(JsonWriter::write(settings, {.pretty = true}) + '\n', settingsPath);
}

std::optional<QString> connect(const QString &settingsPath, const QString &scriptPath,
                               const QDateTime &now) {
    const QByteArray before = readBytes(settingsPath);
    const QByteArray after = installText(before, scriptPath);
    if (after == before)
        return std::nullopt; // already connected as it should be: nothing to write or keep
    const std::optional<QString> copy = backup(settingsPath, now);
    writeText(after, settingsPath);
    return copy;
}

std::optional<QString> disconnect(const QString &settingsPath, const QDateTime &now) {
    if (!QFileInfo::exists(settingsPath) && !QFileInfo(settingsPath).isSymLink())
        return std::nullopt;
    const QByteArray before = readBytes(settingsPath);
    const QByteArray after = uninstallText(before);
    if (after == before)
        return std::nullopt;
    const std::optional<QString> copy = backup(settingsPath, now);
    writeText(after, settingsPath);
    return copy;
}

} // namespace ClaudeHooks
