#pragma once

// Fixed usage records for the view tests: snapshots are made by the counter itself, at fixed
// instants in a fixed zone, so that the time texts do not depend on where the tests run.
#include "WimbleCore/usage/ServiceUsageRecord.h"
#include "WimbleCore/usage/UsageCounter.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace UsageViewData {

inline const QTimeZone &zone() {
    static const QTimeZone berlin("Europe/Berlin");
    return berlin;
}

// Tuesday 10 March 2026, in Berlin.
inline QDateTime at(int hour, int minute, int day = 10) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), zone());
}

// The locale's short time, as the cards write it.
inline QString time(int hour, int minute) {
    return QLocale().toString(QTime(hour, minute), QLocale::ShortFormat);
}

// `count` messages a minute apart from `start`; Claude and Gemini open their window at the
// first.
inline void send(ServiceUsageRecord &record, UsageServiceID service, const QDateTime &start,
                 int count) {
    for (int i = 0; i < count; ++i)
        UsageCounter::record(record, start.addSecs(60 * i), service);
}

// A record that learned a window limit of `typical` messages, in an earlier window, and then
// sent `current` messages in the window open at `now`.
inline ServiceUsageRecord learnedWindow(UsageServiceID service, int typical, int current,
                                        const QDateTime &now) {
    ServiceUsageRecord record;
    const QDateTime earlier = now.addSecs(-2 * 86400);
    send(record, service, earlier, typical);
    UsageCounter::limitHit(record, earlier.addSecs(60 * typical), service, LimitScope::window);
    send(record, service, now.addSecs(-60 * current), current);
    return record;
}

} // namespace UsageViewData
