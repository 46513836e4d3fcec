#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

// The fifteen ready-made instructions a new user finds, and the titles of the two earlier
// starter sets, whose untouched lists are replaced by the current set.
namespace StarterInstructions {

struct Starter {
    QString title;
    QString folder;
    QString text;
};

// The starter set, in the order shown to the user.
const QList<Starter> &all();

// The ten titles of the second earlier starter set.
const QSet<QString> &previousTitles();

// The two titles of the first starter set.
const QSet<QString> &firstTitles();

// True when the set of the records' titles is exactly one of the earlier starter sets.
bool isEarlierStarterSet(const QList<Instruction> &records);

// One record per starter, in table order, each with a new id and `now()` as both dates.
QList<Instruction> makeRecords(const std::function<QDateTime()> &now);

} // namespace StarterInstructions
