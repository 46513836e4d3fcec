#pragma once

#include "WimbleCore/usage/LearnedLimit.h"
#include "WimbleCore/usage/LimitObservation.h"
#include "WimbleCore/usage/ServiceUsageRecord.h"
#include "WimbleCore/usage/UsageServiceID.h"
#include "WimbleCore/usage/UsageSnapshot.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Counting messages in the services' windows, learning limits from limit events, and the short
// usage text lines. Pure functions over records; the time is always passed in.
namespace UsageCounter {

inline constexpr qint64 windowSeconds = 18000; // the fixed window and ChatGPT's rolling window
inline constexpr qint64 weekSeconds = 604800;  // the rolling week
inline constexpr qint64 keepSeconds = 691200;  // how long a message is kept (one day past a week)
inline constexpr int rememberTimes = 5;        // limit events kept and learned from, per scope

// Forgets messages more than 8 days old and a window that has closed by `now`.
void prune(ServiceUsageRecord &record, const QDateTime &now);
// Adds one message sent at `at`; opens a window for Claude and Gemini when none is open.
void record(ServiceUsageRecord &record, const QDateTime &at, UsageServiceID service);

// Messages in the service's current window (fixed for Claude and Gemini, rolling for ChatGPT).
// Does not prune.
int windowCount(const ServiceUsageRecord &record, const QDateTime &now, UsageServiceID service);
// Messages of the last 7 days.
int weekCount(const ServiceUsageRecord &record, const QDateTime &now);
// Messages since the start of today / of this calendar week, in the local time zone and the
// locale's first day of the week.
int todayCount(const ServiceUsageRecord &record, const QDateTime &now);
int calendarWeekCount(const ServiceUsageRecord &record, const QDateTime &now);

// Records that the service reported, at `at`, the limit of `scope`. Nothing when it is the same
// event as the last observation (no message since it).
std::optional<LimitObservation> limitHit(ServiceUsageRecord &record, const QDateTime &at,
                                         UsageServiceID service, LimitScope scope);

struct Typical {
    int count = 0;
    int times = 0;
    bool operator==(const Typical &other) const = default;
};
// The median of the last five counts above 2 of that scope; nothing when there are none.
std::optional<Typical> typical(const ServiceUsageRecord &record, LimitScope scope);

// The service's counts, learned limits and current limit at `now`; prunes a copy.
UsageSnapshot snapshot(const ServiceUsageRecord &record, const QDateTime &now,
                       UsageServiceID service);

// Turns an instant into a short text ("3:45 PM", "Tue 3:45 PM").
using TimeText = std::function<QString(const QDateTime &)>;

// "1 message", "n messages".
QString messages(int n);
QString mainLine(const UsageSnapshot &snapshot, const TimeText &time);
std::optional<QString> secondLine(const UsageSnapshot &snapshot, const TimeText &time);
QString smallLine(const UsageSnapshot &snapshot);
QString learnedLine(const LearnedLimit &learned, UsageServiceID service);
QString progressValue(const LearnedLimit &learned);
std::optional<QString> limitLine(const UsageSnapshot &snapshot);
// The longer explanation of what the meter counts and why it shows no percentage.
QString howThisWorks();
// "since 9:41 AM" or "in the last 5 hours".
QString sincePhrase(const UsageSnapshot &snapshot, const TimeText &time);

} // namespace UsageCounter
