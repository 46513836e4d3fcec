/*
 * Routes each read and write of a stored value to one of two stores, by the kind of the Backend
 * given. The overloads without a Backend use the one `backend` picks on its first call; picking
 * also moves old file entries, so the move has run before the first value is read. `encode` and
 * `decode` sit in front of both stores, so the two hold the same bytes for a value. A write to the
 * file loads the whole map, changes one entry and writes all of it back.
 */
#include "Quelp/settings/Keychain.h"

#include "Quelp/platform/secrets/SecretService.h"
#include "Quelp/settings/SecretsFile.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/InternetDate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <mutex>

namespace Keychain {

namespace {

// QJsonDocument holds only objects and arrays; a value of any kind travels inside a
// one-element array whose brackets are cut off.
QByteArray encode(const QJsonValue &value) {
    // The value 5 gives the compact array [5]; dropping its first and last byte leaves 5.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> decode(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + bytes + ']', &error);
    // The size test refuses bytes that parse once wrapped but are not one value: empty bytes give
    // [] with no element, and 1,2 gives two.
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace

std::optional<QString> teamID() {
    static const std::optional<QString> team = []() -> std::optional<QString> {
        const QString value = QStringLiteral(QUELP_TEAM_ID);
        // An empty QUELP_TEAM_ID counts as no team, so `chooseBackend` tests only whether the
        // optional is set.
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }();
    return team;
}

QStringList allAccounts() {
    return {QStringLiteral("phones")};
}

QString localFilePath() {
    return AppPaths::support() + QStringLiteral("/LocalSecrets.json");
}

Backend chooseBackend(const std::optional<QString> &team) {
    Backend chosen;
    if (team) {
        chosen = {Backend::Kind::keychain, QString::fromLatin1(service)};
    } else {
        chosen = {Backend::Kind::localFile, localFilePath()};
    }
    // The choice is passed along because this can run inside the call_once of `backend`: calling
    // `backend` from the move would wait on itself.
    moveFromLocalFileIfNeeded(chosen, localFilePath());
    return chosen;
}

const Backend &backend() {
    static std::once_flag once;
    static Backend chosen;
    std::call_once(once, [] { chosen = chooseBackend(teamID()); });
    return chosen;
}

QString fileProblem() {
    const Backend &chosen = backend();
    if (chosen.kind != Backend::Kind::localFile)
        return {};
    return SecretsFile::problem(chosen.value);
}

void setCodable(const QString &account, const QJsonValue &value) {
    setCodable(backend(), account, value);
}

std::optional<QJsonValue> getCodable(const QString &account) {
    return getCodable(backend(), account);
}

void setCodable(const Backend &target, const QString &account, const QJsonValue &value) {
    // Inside the array of `encode` an undefined value would turn into null and replace the stored
    // entry; returning here keeps that entry.
    if (value.isUndefined())
        return;
    const QByteArray bytes = encode(value);
    if (target.kind == Backend::Kind::keychain) {
        keychainWrite(target.value, account, bytes);
        return;
    }
    SecretsFile::Contents contents = SecretsFile::load(target.value);
    if (contents.unreadable)
        return; // never written over: it may hold what it cannot show now
    contents.map.insert(account, bytes);
    fileWrite(target.value, contents.map);
}

std::optional<QJsonValue> getCodable(const Backend &source, const QString &account) {
    std::optional<QByteArray> bytes;
    if (source.kind == Backend::Kind::keychain) {
        bytes = keychainRead(source.value, account);
    } else {
        const AccountMap map = fileRead(source.value);
        if (map.contains(account))
            bytes = map.value(account);
    }
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

QString dateText(const QDateTime &date) {
    // Converting first makes the literal Z true: 18:04:09.750 at +01:00 becomes 17:04:09Z, without
    // the fraction.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> dateFrom(const QString &text) {
    return InternetDate::fromUtcText(text);
}

std::optional<QByteArray> keychainRead(const QString &serviceName, const QString &account) {
    return Secrets::platform().read(serviceName, account);
}

bool keychainWrite(const QString &serviceName, const QString &account, const QByteArray &bytes) {
    return Secrets::platform().write(serviceName, account, bytes);
}

void keychainDelete(const QString &serviceName, const QString &account) {
    Secrets::platform().remove(serviceName, account);
}

AccountMap fileRead(const QString &path) {
    return SecretsFile::read(path);
}

bool fileWrite(const QString &path, const AccountMap &map) {
    return SecretsFile::write(path, map);
}

void moveFromLocalFileIfNeeded(const Backend &target, const QString &path) {
    if (target.kind == Backend::Kind::localFile || !QFile::exists(path))
        return;
    const SecretsFile::Contents contents = SecretsFile::load(path);
    if (contents.unreadable || !QFile::exists(path))
        return; // unreadable (left alone) or damaged and set aside: nothing to move
    AccountMap map = contents.map;
    for (const QString &account : allAccounts()) {
        if (map.isEmpty())
            break;
        if (!map.contains(account))
            continue;
        // An item already in the Secret Service wins; the file's copy is then dropped below
        // without being written.
        if (!keychainRead(target.value, account))
            keychainWrite(target.value, account, map.value(account));
        // Reading back decides the removal, not the result of the write: an entry that did not
        // arrive stays in the file for the next move.
        if (keychainRead(target.value, account))
            map.remove(account);
    }
    // Entries under accounts that `allAccounts` does not list stay in the map and so keep the
    // file; one with no entries left is deleted.
    if (!map.isEmpty())
        fileWrite(path, map);
    else
        QFile::remove(path);
}

} // namespace Keychain
