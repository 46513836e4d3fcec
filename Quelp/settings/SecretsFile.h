#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// LocalSecrets.json on disk: one JSON object from account name to the Base64 text of the
// account's bytes.
namespace SecretsFile {

// The map in the file. Missing: empty. Present but unreadable, not a JSON object, or with a
// member that is not Base64 text: empty, and the file is first renamed to
// "<name>.damaged-<UTC time>" beside it (logged), so that no later write replaces it.
QMap<QString, QByteArray> read(const QString &path);

// Writes the map through a temporary file that is created with mode 0600 before any byte is
// written and then renamed over the old file; the result has mode 0600.
bool write(const QString &path, const QMap<QString, QByteArray> &map);

// Decodes the file's bytes; absent when they are not a JSON object of Base64 texts.
std::optional<QMap<QString, QByteArray>> decode(const QByteArray &bytes);

} // namespace SecretsFile
