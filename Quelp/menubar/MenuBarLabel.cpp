/*
 * Turns a learned limit into the colour of the dot and the texts of the tooltip, with functions
 * that keep no state. The usage line goes into spokenLabel, and tooltip puts the title above the
 * result.
 */
#include "Quelp/menubar/MenuBarLabel.h"

#include "WimbleCore/usage/UsageCounter.h"

#include <QStringList>

namespace MenuBarLabel {

Dot dot(const LearnedLimit &learned, bool limitShown) {
    if (limitShown)
        return Dot::red;
    // Also keeps the division below from dividing by zero.
    if (learned.typical < 1)
        return Dot::green;
    const double percent = static_cast<double>(learned.current) / learned.typical * 100.0;
    // The percentage is not rounded: 39 of 40 is 97.5 and red, 34 of 40 is 85 and orange, 31 of 40
    // is 77.5 and green.
    if (percent >= 95)
        return Dot::red;
    if (percent >= 80)
        return Dot::orange;
    return Dot::green;
}

QString title(const LearnedLimit &learned) {
    return QStringLiteral(" \u25CF ") + QString::number(learned.current) + QStringLiteral(" of ~") +
           QString::number(learned.typical);
}

QString line(UsageServiceID service, const LearnedLimit &learned, const UsageSnapshot &snapshot,
             const std::function<QString(const QDateTime &)> &time) {
    const QString usage =
        learned.scope == LimitScope::weekly
            ? UsageCounter::messages(learned.current) + QStringLiteral(" in the last 7 days")
            : UsageCounter::mainLine(snapshot, time);
    return displayName(service) + QStringLiteral(": ") + usage + QStringLiteral(". ") +
           UsageCounter::learnedLine(learned, service) + QStringLiteral(".");
}

QString spokenLabel(bool playful, const QString &spoken, const std::optional<QString> &usageLine) {
    if (!playful)
        return usageLine ? QStringLiteral("Quelp. ") + *usageLine : QStringLiteral("Quelp");
    QStringList parts{QStringLiteral("Quelp."), spoken, usageLine.value_or(QString())};
    // A null text equals an empty one, so a missing line and an empty sentence both go, and join
    // leaves no double space.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

QString tooltip(const QString &title, const QString &label) {
    // The title begins with a space, which would indent the first line of the tooltip.
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? label : trimmed + QLatin1Char('\n') + label;
}

} // namespace MenuBarLabel
