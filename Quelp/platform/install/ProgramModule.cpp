/*
 * Builds module paths and resolves a function by name; `error` is written only on failure.
 */
#include "Quelp/platform/install/ProgramModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace ProgramModule {

QString path(const QString &programPath, const QString &fileName) {
    // For /usr/bin/quelp and a.so this gives /usr/lib/quelp/a.so.
    return QDir::cleanPath(QFileInfo(programPath).absolutePath() +
                           QStringLiteral("/../lib/quelp/") + fileName);
}

QFunctionPointer entry(const QString &path, const char *entryName, QString *error) {
    // QLibrary's destructor does not unload the library, so the returned pointer outlives this
    // local object.
    QLibrary library(path);
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    if (const QFunctionPointer function = library.resolve(entryName))
        return function;
    *error = QStringLiteral("%1 is of another build of Quelp (it has no %2)")
                 .arg(path, QLatin1String(entryName));
    return nullptr;
}

} // namespace ProgramModule
