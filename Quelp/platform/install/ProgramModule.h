#pragma once

#include <QString>
#include <QtGlobal>

// The modules of the program that it loads on first use (the sound output, the keyring): they
// lie in <prefix>/lib/quelp beside <prefix>/bin/quelp, in the build folder as once installed.
namespace ProgramModule {

// The path of the module of this file name for the program at this path.
QString path(const QString &programPath, const QString &fileName);
// The function of this name in the module at this path, loading the module now (it stays
// loaded); null when the module cannot be loaded or lacks it, with the reason in `error`.
QFunctionPointer entry(const QString &path, const char *entryName, QString *error);

} // namespace ProgramModule
