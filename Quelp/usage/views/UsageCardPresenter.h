#pragma once

#include "WimbleCore/usage/LearnedLimit.h"
#include "WimbleCore/usage/UsageCounter.h"
#include "WimbleCore/usage/UsageLevel.h"
#include "WimbleCore/usage/UsageSnapshot.h"

#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <optional>

// One bar of a usage card: how far the user is toward one learned limit. Never a percentage.
struct UsageBarModel {
    LimitScope scope = LimitScope::window;
    double value = 0; // the fraction capped at 1; 0 without a learned count
    UsageLevel level = UsageLevel::green;
    QString line;            // "You usually run out after about 45"
    QString accessibleName;  // "Toward where you ran out before"
    QString accessibleValue; // "38 of about 45, getting close"
    bool operator==(const UsageBarModel &) const = default;
};

// The button that opens the service's own usage page.
struct UsagePageButtonModel {
    QString title;
    QString hint;
    QUrl url;
    bool operator==(const UsagePageButtonModel &) const = default;
};

// Everything a usage card shows, in its order from the top.
struct UsageCardModel {
    QString heading;
    std::optional<QString> limitLine; // "Claude says you've reached your limit"
    QString mainLine;
    std::optional<QString> caption;             // compact: second and small line joined by " · "
    std::optional<QString> secondLine;          // full only
    std::optional<QString> smallLine;           // full only
    QList<UsageBarModel> bars;                  // one per learned limit: window, then weekly
    std::optional<UsagePageButtonModel> button; // full only
    QString accessibleName;
    int rollKey = 0; // the window count plus today's: the main line's figures changed
    bool operator==(const UsageCardModel &) const = default;
};

// Turns one service's snapshot into the lines of its card. Pure: the time text comes in.
namespace UsageCardPresenter {

UsageCardModel present(const UsageSnapshot &snapshot, bool compact,
                       const UsageCounter::TimeText &time);
UsageBarModel bar(const LearnedLimit &learned, UsageServiceID service);
// "plenty left", "getting close", "nearly used up", "not available".
QString levelWords(UsageLevel level);
// The level of a learned limit: its fraction as a percentage.
UsageLevel levelOf(const LearnedLimit &learned);
// The short time text of the cards: the time alone on `now`'s day in `zone`, else the
// abbreviated weekday and the time.
UsageCounter::TimeText timeText(const QDateTime &now, const QTimeZone &zone);

} // namespace UsageCardPresenter
