/*
 * Works out the tray dot's level and colour and its count text directly from a learned limit,
 * keeping no state.
 */
#include "Quelp/usage/views/UsageDot.h"

namespace UsageDot {

UsageLevel level(const UsageSnapshot &snapshot, const LearnedLimit &learned) {
    // Tested first, so a shown limit gives red however low the count is.
    if (snapshot.limitShown)
        return UsageLevel::red;
    // Also keeps a typical count of zero out of the division below.
    if (learned.typical < 1)
        return UsageLevel::green;
    // Divided as doubles, so the fraction survives: 36 of 45 gives 80.0.
    return usageLevelOf(static_cast<double>(learned.current) / learned.typical * 100.0);
}

QColor color(UsageLevel level) {
    switch (level) {
    case UsageLevel::red:
        return QColor(255, 59, 48);
    case UsageLevel::yellow:
        return QColor(255, 149, 0);
    case UsageLevel::green:
    case UsageLevel::unknown:
        break;
    }
    return QColor(52, 199, 89);
}

QString count(const LearnedLimit &learned) {
    return QString::number(learned.current) + QStringLiteral(" of ~") +
           QString::number(learned.typical);
}

} // namespace UsageDot
