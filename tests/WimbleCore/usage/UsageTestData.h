#pragma once

#include "WimbleCore/usage/UsageDate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// Fixed instants for the usage tests: local times on Tuesday 10 March 2026.
namespace UsageTestData {

inline QDateTime local(int hour, int minute, int second = 0, int day = 10) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

inline QDateTime utc(qint64 seconds) {
    return UsageDate::fromMSecs(seconds * 1000);
}

} // namespace UsageTestData
