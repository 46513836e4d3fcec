#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// LocalSecrets.json on disk: one JSON object from account name to the Base64 text of the
// account's bytes.
namespace SecretsFile {

struct Contents {
    QMap<QString, QByteArray> map;
    // The file exists but cannot be read (no permission, a folder in its place): the map is
    // empty, and the file must not be written over, for it may hold pairings.
    bool unreadable = false;
};

// The map in the file. Missing: empty. Not a JSON object, or with a member that is not Base64
// text: empty, and the file is first renamed to "<name>.damaged-<UTC time>" beside it (logged),
// so that no later write replaces it. Unreadable: empty and marked so, logged once, the file
// left where it is.
Contents load(const QString &path);
inline QMap<QString, QByteArray> read(const QString &path) {
    return load(path).map;
}

// Writes the map atomically (AtomicFile): the old file stays whole when the write fails, a link
// is written through, and the result has mode 0600. Logs a failure.
bool write(const QString &path, const QMap<QString, QByteArray> &map);

// The sentence for the phone page while the file cannot be read, else empty.
QString problem(const QString &path);

// Decodes the file's bytes; absent when they are not a JSON object of Base64 texts.
std::optional<QMap<QString, QByteArray>> decode(const QByteArray &bytes);

} // namespace SecretsFile
