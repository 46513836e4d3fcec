/*
 * Works out the program's folders afresh on each call, creating them where needed; runtime()
 * relies on isPrivateFolder() to accept or reject the desktop's folder.
 */
#include "WimbleCore/base/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

QString support() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = base + QStringLiteral("/Quelp");
    // mkpath() also succeeds for a folder that already exists, so its owner-only rights are set
    // again on every call.
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    return folder;
}

QString runtime() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/quelp-") + QString::number(::getuid());
    ::mkdir(QFile::encodeName(fallback).constData(), 0700);
    return fallback;
}

bool isPrivateFolder(const QString &path) {
    struct stat info {};
    // lstat() looks at a link itself, not its target, so a link fails the folder test below.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The mask 0077 covers group and others: 0700 passes, 0750 leaves 0050 and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

} // namespace AppPaths
