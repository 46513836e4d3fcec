#pragma once

// The saved instructions the search benchmarks run over: `count` records made from the starter
// texts, numbered titles, in six folders (one of them none), the same on every run.
#include "WimbleCore/instructions/Instruction.h"
#include "WimbleCore/instructions/StarterInstructions.h"

#include <QList>
#include <QStringList>
#include <random>

namespace BenchLibrary {

inline QList<Instruction> make(int count) {
    std::mt19937 random(7);
    const auto &starters = StarterInstructions::all();
    const QStringList folders{"Home", "Work", "Writing", "Learning", "errands", ""};
    QList<Instruction> list;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        const auto &s = starters[static_cast<qsizetype>(random() % starters.size())];
        const QString folder = folders[static_cast<qsizetype>(random() % folders.size())];
        list.append({QUuid::createUuid(), s.title + QStringLiteral(" %1").arg(i), s.text,
                     folder.isEmpty() ? std::nullopt : std::optional(folder), now, now});
    }
    return list;
}

} // namespace BenchLibrary
