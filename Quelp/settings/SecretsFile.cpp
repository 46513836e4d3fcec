/*
 * Turns the secrets file into a map of account bytes and back. Loading splits by what the read
 * reports: a missing file gives an empty map, an unreadable one is flagged and left alone, and one
 * that does not decode is renamed away. Writing replaces the whole file from the map it is given.
 * The only state kept between calls is the set of lines already logged.
 */
#include "Quelp/settings/SecretsFile.h"

#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/base/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace SecretsFile {

namespace {

// Checked beforehand because QByteArray::fromBase64 by default skips characters it does not know
// instead of failing. Padding is required: "QUI=" passes and "QUI" does not. An empty text passes
// and stands for an account with no bytes.
bool isBase64(const QString &text) {
    static const QRegularExpression form(
        QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$"));
    return form.match(text).hasMatch();
}

QString asideName(const QString &path) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString candidate = path + QStringLiteral(".damaged-") + stamp;
    // A second damaged file within the same second gets "-2", the next "-3"; QFile::rename does
    // not replace an existing file, so the name has to be free.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate =
            path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}

void setAside(const QString &path) {
    const QString aside = asideName(path);
    if (QFile::rename(path, aside))
        Log::line(QStringLiteral("Quelp: the secrets file could not be read; kept it as ") +
                  QFileInfo(aside).fileName());
    else
        Log::line(QStringLiteral("Quelp: the secrets file could not be read, nor set aside"));
}

// Said once per file and reason, not at every read.
void logOnce(const QString &line) {
    // Lives as long as the process, so a failure that goes away and returns with the same text is
    // not logged again.
    static QSet<QString> said;
    if (said.contains(line))
        return;
    said.insert(line);
    Log::line(line);
}

} // namespace

std::optional<QMap<QString, QByteArray>> decode(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QMap<QString, QByteArray> map;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One bad member refuses the whole file. Skipping it would give a map that looks complete,
        // and the next write would drop that account for good.
        if (!it.value().isString() || !isBase64(it.value().toString()))
            return std::nullopt;
        map.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    }
    return map;
}

Contents load(const QString &path) {
    AtomicFile::tightenMode(path, 0600); // a list from an earlier version may be wider
    const AtomicFile::ReadResult file = AtomicFile::read(path);
    Contents contents;
    if (file.status == AtomicFile::ReadStatus::Missing)
        return contents;
    // Must come before decoding: a failed read says nothing about the content, so it must not lead
    // to the file being renamed as damaged.
    if (file.unreadable()) {
        contents.unreadable = true;
        logOnce(QStringLiteral("Quelp: can't read the secrets file %1 (%2); the paired phones "
                               "are not used and the file is left as it is")
                    .arg(path, AtomicFile::describeError(file.error)));
        return contents;
    }
    std::optional<QMap<QString, QByteArray>> map = decode(file.bytes);
    if (!map) {
        // The flag stays false here, unlike in the unreadable case, so the caller may go on to
        // write a new list.
        setAside(path);
        return contents;
    }
    contents.map = *map;
    return contents;
}

// Accounts absent from the map vanish from the file. The state on disk is not checked here, so a
// caller must first heed `unreadable` from load.
bool write(const QString &path, const QMap<QString, QByteArray> &map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const AtomicFile::WriteResult written = AtomicFile::write(path, json, {.mode = 0600});
    if (!written)
        logOnce(QStringLiteral("Quelp: couldn't save the secrets file %1: %2")
                    .arg(written.written, AtomicFile::describeError(written.error)));
    return written.ok;
}

QString problem(const QString &path) {
    const AtomicFile::ReadResult file = AtomicFile::read(path);
    // A missing or damaged file gives no sentence, since neither counts as unreadable.
    if (!file.unreadable())
        return {};
    return QStringLiteral("Quelp can't read its list of paired phones: %1. It leaves the list "
                          "as it is until it can read it.")
        .arg(AtomicFile::describeError(file.error));
}

} // namespace SecretsFile
