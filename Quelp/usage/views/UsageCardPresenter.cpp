/*
 * Turns a usage snapshot into the finished contents of a card. present() takes the wording from
 * UsageCounter, arranges it for the compact or full form and adds one bar() for each learned
 * limit. No state is kept between calls; the clock and time zone reach the wording through the
 * function that timeText() makes.
 */
#include "Quelp/usage/views/UsageCardPresenter.h"

#include "WimbleCore/usage/UsageServiceID.h"
#include "WimbleCore/usage/UsageTime.h"

#include <algorithm>

namespace UsageCardPresenter {

namespace {

const QString joiner = QStringLiteral(" \u00b7 ");

} // namespace

UsageLevel levelOf(const LearnedLimit &learned) {
    // The fraction goes in uncapped: 1.2 is judged as 120, while the value that bar() stores for
    // drawing stops at 1.0.
    return usageLevelOf(learned.fraction() * 100);
}

QString levelWords(UsageLevel level) {
    switch (level) {
    case UsageLevel::green:
        return QStringLiteral("plenty left");
    case UsageLevel::yellow:
        return QStringLiteral("getting close");
    case UsageLevel::red:
        return QStringLiteral("nearly used up");
    case UsageLevel::unknown:
        break;
    }
    return QStringLiteral("not available");
}

UsageBarModel bar(const LearnedLimit &learned, UsageServiceID service) {
    UsageBarModel model;
    model.scope = learned.scope;
    model.value = std::clamp(learned.fraction(), 0.0, 1.0);
    model.level = levelOf(learned);
    model.line = UsageCounter::learnedLine(learned, service);
    model.accessibleName = QStringLiteral("Toward where you ran out before");
    model.accessibleValue =
        UsageCounter::progressValue(learned) + QStringLiteral(", ") + levelWords(model.level);
    return model;
}

UsageCardModel present(const UsageSnapshot &snapshot, bool compact,
                       const UsageCounter::TimeText &time) {
    UsageCardModel model;
    const QString name = displayName(snapshot.service);
    model.heading = name;
    model.accessibleName = name;
    model.limitLine = UsageCounter::limitLine(snapshot);
    model.mainLine = UsageCounter::mainLine(snapshot, time);
    // A window count of 5 and a count of 12 today give 17. UsageCard lets the main line roll only
    // when this sum differs from the one before.
    model.rollKey = snapshot.windowCount + snapshot.todayCount;
    const std::optional<QString> second = UsageCounter::secondLine(snapshot, time);
    const QString small = UsageCounter::smallLine(snapshot);
    if (compact) {
        QStringList parts;
        // An empty second line is treated like a missing one, so the joiner stands only between
        // two real parts. With neither part the caption stays unset and its label is hidden.
        if (second && !second->isEmpty())
            parts.append(*second);
        if (!small.isEmpty())
            parts.append(small);
        if (!parts.isEmpty())
            model.caption = parts.join(joiner);
    } else {
        model.secondLine = second;
        // An empty small line is left unset, so that the card hides the label rather than showing
        // a blank row.
        if (!small.isEmpty())
            model.smallLine = small;
        model.button = UsagePageButtonModel{
            usagePageButton(snapshot.service),
            QStringLiteral("Opens ") + name +
                QStringLiteral(
                    "'s own page in your browser. Quelp doesn't read the figures on it."),
            usagePageURL(snapshot.service)};
    }
    // The snapshot's order is kept; UsageCard compares bars by position to decide whether it can
    // reuse them.
    for (const LearnedLimit &learned : snapshot.learned)
        model.bars.append(bar(learned, snapshot.service));
    return model;
}

UsageCounter::TimeText timeText(const QDateTime &now, const QTimeZone &zone) {
    // Both values are captured by copy, so the returned function can outlive the arguments, and
    // all texts made with it share one moment.
    return [now, zone](const QDateTime &at) { return UsageTime::shortText(at, now, zone); };
}

} // namespace UsageCardPresenter
