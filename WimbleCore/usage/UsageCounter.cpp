/*
 * Keeps a service's message times and limit events, and derives counts and learned limits from
 * them. record() and limitHit() change the stored record, and both prune it first so that a closed
 * window or old messages don't affect what follows. snapshot() works on a pruned copy and gathers
 * the counts, the learned medians and a limit that still holds for display. Services with a fixed
 * window count from its stored start; the others count back from the given time.
 */
#include "WimbleCore/usage/UsageCounter.h"

#include "WimbleCore/usage/UsageDate.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace UsageCounter {

namespace {

constexpr qint64 msPerSecond = 1000;
constexpr qint64 limitShownWeeklySeconds = 86400;

qint64 msBetween(const QDateTime &earlier, const QDateTime &later) {
    return later.toMSecsSinceEpoch() - earlier.toMSecsSinceEpoch();
}

// The end is exclusive: a window opened at 9:00 is still open at 13:59:59 and closed at 14:00:00.
bool windowClosed(const QDateTime &windowStart, const QDateTime &now) {
    return msBetween(windowStart, now) >= windowSeconds * msPerSecond;
}

// The counting windows compare instants: each bound is turned into milliseconds since 1970
// once per question, never once per stored message (a local bound would otherwise go through
// the time zone for every comparison).
int countBetween(const ServiceUsageRecord &record, const QDateTime &from, const QDateTime &to) {
    const qint64 fromMs = from.toMSecsSinceEpoch();
    const qint64 toMs = to.toMSecsSinceEpoch();
    return static_cast<int>(
        std::count_if(record.messages.cbegin(), record.messages.cend(), [&](const QDateTime &m) {
            const qint64 at = m.toMSecsSinceEpoch();
            // Both ends are included. The message that opens a window has exactly the window's
            // start as its time, so a strict comparison would leave it out.
            return fromMs <= at && at <= toMs;
        }));
}

// Messages not after `now` and younger than `seconds`.
int countRolling(const ServiceUsageRecord &record, const QDateTime &now, qint64 seconds) {
    const qint64 nowMs = now.toMSecsSinceEpoch();
    return static_cast<int>(
        std::count_if(record.messages.cbegin(), record.messages.cend(), [&](const QDateTime &m) {
            const qint64 at = m.toMSecsSinceEpoch();
            // A message exactly `seconds` old no longer counts, and one dated after `now` does not
            // count yet.
            return at <= nowMs && nowMs - at < seconds * msPerSecond;
        }));
}

bool anyMessageAfter(const ServiceUsageRecord &record, const QDateTime &instant) {
    const qint64 instantMs = instant.toMSecsSinceEpoch();
    return std::any_of(record.messages.cbegin(), record.messages.cend(),
                       [&](const QDateTime &m) { return m.toMSecsSinceEpoch() > instantMs; });
}

// Keeps the last five observations of each scope (and any that share an instant with them).
void trimObservations(ServiceUsageRecord &record) {
    // Each scope is walked from the newest end, but entries are kept by instant. Observations from
    // the legacy form share one instant, so keeping one keeps them all; typical() therefore
    // applies the limit of five itself.
    QSet<qint64> kept;
    for (const LimitScope scope : {LimitScope::window, LimitScope::weekly}) {
        int taken = 0;
        for (auto it = record.observations.crbegin();
             it != record.observations.crend() && taken < rememberTimes; ++it) {
            if (it->scope == scope) {
                kept.insert(it->at.toMSecsSinceEpoch());
                ++taken;
            }
        }
    }
    record.observations.removeIf(
        [&](const LimitObservation &o) { return !kept.contains(o.at.toMSecsSinceEpoch()); });
}

bool limitStillHolds(const LimitObservation &last, const ServiceUsageRecord &pruned,
                     const QDateTime &now, UsageServiceID service) {
    // A message sent after the event is taken as a sign that the limit is over, and a legacy event
    // has no real time to judge by.
    if (UsageDate::isDistantPast(last.at) || anyMessageAfter(pruned, last.at))
        return false;
    // A weekly limit is shown for at most one day after the event, not for the whole week.
    if (last.scope == LimitScope::weekly)
        return msBetween(last.at, now) < limitShownWeeklySeconds * msPerSecond;
    if (!hasWindowLimit(service))
        return msBetween(last.at, now) < windowSeconds * msPerSecond;
    // This relies on the record being pruned: once the window has closed its start is gone, and
    // the limit stops showing.
    return pruned.windowStart && last.at >= *pruned.windowStart;
}

QDateTime localStartOfWeek(const QDateTime &now) {
    const QDate today = now.toLocalTime().date();
    const int firstDay = static_cast<int>(QLocale().firstDayOfWeek());
    // Adding 7 keeps the remainder from going negative. With weeks starting on Sunday (7), a
    // Wednesday (3) gives (3 - 7 + 7) % 7 = 3 days back; with a Monday start (1), a Sunday gives
    // 6.
    const int back = (today.dayOfWeek() - firstDay + 7) % 7;
    return today.addDays(-back).startOfDay();
}

} // namespace

void prune(ServiceUsageRecord &record, const QDateTime &now) {
    const qint64 nowMs = now.toMSecsSinceEpoch();
    record.messages.removeIf([&](const QDateTime &m) {
        // Messages are kept a day longer than the rolling week, so pruning never changes
        // weekCount() for the same `now`.
        return nowMs - m.toMSecsSinceEpoch() > keepSeconds * msPerSecond;
    });
    if (record.windowStart && windowClosed(*record.windowStart, now))
        record.windowStart.reset();
}

void record(ServiceUsageRecord &record, const QDateTime &at, UsageServiceID service) {
    // Pruning must come first. It drops a closed window, so that this message can open the next
    // one; otherwise the old start would stay and windowCount() would keep returning 0.
    prune(record, at);
    if (hasWindowLimit(service) && !record.windowStart)
        record.windowStart = at;
    record.messages.append(at);
}

int windowCount(const ServiceUsageRecord &record, const QDateTime &now, UsageServiceID service) {
    if (!hasWindowLimit(service))
        return countRolling(record, now, windowSeconds);
    // The record may not have been pruned, so a stored start can belong to a window that is
    // already over.
    if (!record.windowStart || windowClosed(*record.windowStart, now))
        return 0;
    return countBetween(record, *record.windowStart, now);
}

int weekCount(const ServiceUsageRecord &record, const QDateTime &now) {
    return countRolling(record, now, weekSeconds);
}

int todayCount(const ServiceUsageRecord &record, const QDateTime &now) {
    return countBetween(record, now.toLocalTime().date().startOfDay(), now);
}

int calendarWeekCount(const ServiceUsageRecord &record, const QDateTime &now) {
    return countBetween(record, localStartOfWeek(now), now);
}

std::optional<LimitObservation> limitHit(ServiceUsageRecord &record, const QDateTime &at,
                                         UsageServiceID service, LimitScope scope) {
    prune(record, at);
    if (!record.observations.isEmpty()) {
        const LimitObservation &last = record.observations.last();
        // Repeated reports of one limit would otherwise each be learned from. A legacy event never
        // blocks a new one, as its time is unknown.
        if (!UsageDate::isDistantPast(last.at) && !anyMessageAfter(record, last.at))
            return std::nullopt;
    }
    // Both counts are stored whatever the scope; count() later picks the one that fits.
    const LimitObservation observation(at, scope, windowCount(record, at, service),
                                       weekCount(record, at));
    record.observations.append(observation);
    trimObservations(record);
    return observation;
}

std::optional<Typical> typical(const ServiceUsageRecord &record, LimitScope scope) {
    QList<int> counts;
    for (const LimitObservation &observation : record.observations) {
        if (observation.scope == scope && observation.count() > 2)
            counts.append(observation.count());
    }
    // This must happen before sorting, while the list still runs from oldest to newest, or the
    // largest counts would be kept instead of the latest.
    if (counts.size() > rememberTimes)
        counts = counts.mid(counts.size() - rememberTimes);
    if (counts.isEmpty())
        return std::nullopt;
    std::sort(counts.begin(), counts.end());
    const auto n = counts.size();
    int middle = counts[n / 2];
    // With an even number the two middle counts are averaged and halves round up: 40 and 45 give
    // 42.5, stored as 43. Adding them as doubles avoids int overflow.
    if (n % 2 == 0)
        middle = static_cast<int>(
            std::lround((static_cast<double>(counts[n / 2 - 1]) + counts[n / 2]) / 2.0));
    return Typical{middle, static_cast<int>(n)};
}

UsageSnapshot snapshot(const ServiceUsageRecord &record, const QDateTime &now,
                       UsageServiceID service) {
    ServiceUsageRecord copy = record;
    prune(copy, now);

    UsageSnapshot snap;
    snap.service = service;
    snap.windowCount = windowCount(copy, now, service);
    snap.weekCount = weekCount(copy, now);
    for (const LimitScope scope : {LimitScope::window, LimitScope::weekly}) {
        if (const auto learned = typical(copy, scope)) {
            const int current = scope == LimitScope::window ? snap.windowCount : snap.weekCount;
            snap.learned.append(LearnedLimit(scope, learned->count, learned->times, current));
        }
    }
    if (!copy.observations.isEmpty() &&
        limitStillHolds(copy.observations.last(), copy, now, service))
        snap.limitShown = copy.observations.last();
    // The window's times are given only when it holds a counted message, so the text lines can
    // take a present start as a sign of use. A start at 9:00 gives a reset at 14:00.
    if (hasWindowLimit(service) && snap.windowCount >= 1 && copy.windowStart) {
        snap.windowStart = copy.windowStart;
        snap.windowResetsAt = copy.windowStart->addSecs(windowSeconds);
    }
    snap.todayCount = todayCount(copy, now);
    snap.calendarWeekCount = calendarWeekCount(copy, now);
    return snap;
}

} // namespace UsageCounter
