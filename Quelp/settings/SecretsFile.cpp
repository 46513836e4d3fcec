#include "Quelp/settings/SecretsFile.h"

#include "WimbleCore/base/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace SecretsFile {

namespace {

bool isBase64(const QString &text) {
    static const QRegularExpression form(
        QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$"));
    return form.match(text).hasMatch();
}

QString asideName(const QString &path) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString candidate = path + QStringLiteral(".damaged-") + stamp;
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

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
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
        if (!it.value().isString() || !isBase64(it.value().toString()))
            return std::nullopt;
        map.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    }
    return map;
}

QMap<QString, QByteArray> read(const QString &path) {
    QFile file(path);
    if (!file.exists())
        return {};
    std::optional<QMap<QString, QByteArray>> map;
    if (file.open(QIODevice::ReadOnly))
        map = decode(file.readAll());
    file.close();
    if (!map) {
        setAside(path);
        return {};
    }
    return *map;
}

bool write(const QString &path, const QMap<QString, QByteArray> &map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);

    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".tmp-XXXXXX";
    // mkstemp creates the file with mode 0600 before anything is written to it.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, json) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    return ::chmod(target.constData(), S_IRUSR | S_IWUSR) == 0;
}

} // namespace SecretsFile
