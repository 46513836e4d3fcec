#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The secret store: a few values that must not lie in the settings (above all the paired phones
// with their secrets), each kept as its JSON encoding under an account name. A build with a
// signing team (the QUELP_TEAM_ID build option) keeps them in the desktop's Secret Service; a
// build without one keeps them all in LocalSecrets.json in the application-support folder,
// readable by the user only. The choice is made once per process; entries a test build left in
// the file move into the Secret Service when a team build first runs. Main thread only.
namespace Keychain {

struct Backend {
    enum class Kind { keychain, localFile };
    Kind kind = Kind::localFile;
    QString value; // the service name, or the secrets file's path
    bool operator==(const Backend &) const = default;
};

using AccountMap = QMap<QString, QByteArray>;

inline constexpr const char *service = "com.marrowfen.quelp.mac.secure";

// The build's signing team, or absent in builds without one.
std::optional<QString> teamID();
// The backend, chosen (and old file entries moved) on first use; fixed for the process.
const Backend &backend();
// The accounts that move from the file into the Secret Service.
QStringList allAccounts();
// LocalSecrets.json in the application-support folder.
QString localFilePath();
// The sentence for the phone page while the backend's file cannot be read, else empty (always
// with the Secret Service).
QString fileProblem();

// Chooses the backend for a team identifier and moves file entries: what `backend` does once.
Backend chooseBackend(const std::optional<QString> &team);

// Stores a JSON value under the account; failures are silent.
void setCodable(const QString &account, const QJsonValue &value);
// The stored JSON value, or absent when there is none or it does not parse.
std::optional<QJsonValue> getCodable(const QString &account);
// The same against a given backend.
void setCodable(const Backend &backend, const QString &account, const QJsonValue &value);
std::optional<QJsonValue> getCodable(const Backend &backend, const QString &account);

// Dates inside stored values: ISO 8601 in UTC with whole seconds ("2025-01-31T17:04:09Z").
QString dateText(const QDateTime &date);
// Accepts that form only.
std::optional<QDateTime> dateFrom(const QString &text);

// Secret Service items.
std::optional<QByteArray> keychainRead(const QString &service, const QString &account);
bool keychainWrite(const QString &service, const QString &account, const QByteArray &bytes);
void keychainDelete(const QString &service, const QString &account);

// The secrets file: one JSON object of Base64 texts. A missing file reads as empty; a file that
// does not decode also reads as empty, after it is set aside under a new name (so that the next
// write does not replace it with one entry); one that cannot be read reads as empty and is left
// where it is.
AccountMap fileRead(const QString &path);
// Writes the map atomically; the file holds mode 0600 from its first byte on.
bool fileWrite(const QString &path, const AccountMap &map);

// Moves the file's entries into the Secret Service (only with the keychain backend).
void moveFromLocalFileIfNeeded(const Backend &backend, const QString &path);

} // namespace Keychain
