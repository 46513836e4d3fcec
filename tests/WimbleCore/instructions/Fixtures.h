/*
 * Shared helpers for the instruction tests: files from the data folder, a fixed time, and records
 * with a random id and equal dates.
 */
#pragma once

#include "WimbleCore/instructions/Instruction.h"
#include "tests/support/TestEnv.h"

#include <QFile>

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Instruction.
inline void PrintTo(const Instruction &record, std::ostream *os) {
    *os << "{" << record.title.toStdString() << " | "
        << record.folder.value_or("<none>").toStdString() << "}";
}

namespace Fixtures {

inline QString dataPath(const QString &name) {
    return TestEnv::sourceDir() + QStringLiteral("/tests/WimbleCore/instructions/data/") + name;
}

// A file that can't be opened reads as empty bytes, which the decoder rejects, so a missing file
// fails the test that wanted it.
inline QByteArray data(const QString &name) {
    QFile file(dataPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QDateTime fixedNow() {
    return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
}

inline Instruction record(const QString &title, const QString &text,
                          std::optional<QString> folder = std::nullopt) {
    return {QUuid::createUuid(), title, text, std::move(folder), fixedNow(), fixedNow()};
}

} // namespace Fixtures
