#pragma once

// Sets the process's local time zone (the TZ variable) for the rest of a scope and puts the
// earlier one back after, for tests of times that must read the same in every zone.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <ctime>

class LocalZone {
public:
    explicit LocalZone(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    // Whether 02:30 of 2025-03-30 is missing from the local clock, as it is in Berlin, where the
    // clock springs from 02:00 to 03:00 that night: tells that the zone took effect.
    static bool springsForwardOn20250330() {
        return QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::LocalTime).time() != QTime(2, 30) ||
               !QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::LocalTime).isValid();
    }

private:
    bool m_had;
    QByteArray m_before;
};
