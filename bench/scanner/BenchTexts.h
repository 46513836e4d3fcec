#pragma once

#include <QList>
#include <QString>

// The texts the scanner benchmarks and the comparison script share, made the same way on every
// run (a fixed seed), so that figures can be compared from run to run and with the peers.
namespace BenchTexts {

// Chat-like text of about `size` UTF-16 units: prose, a little code and a few findings (about
// one every 4 KB).
QString mixedChat(qsizetype size);

struct Worst {
    const char *name;
    QString unit; // repeated to fill the text
};

// Inputs that make backtracking engines work hard: many begin lines without an end, long runs
// of one character, and near-tokens that fail late.
const QList<Worst> &worstInputs();

QString repeat(const QString &unit, qsizetype size);

} // namespace BenchTexts
