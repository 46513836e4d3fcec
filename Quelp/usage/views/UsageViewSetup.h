#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <functional>

// What the usage views need beside the meter: the time and zone their time texts are written
// for, and how a service's own page is opened. Tests pass fixed ones.
struct UsageViewSetup {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QTimeZone zone = QTimeZone::systemTimeZone();
    // Opens a link in the user's browser; none does nothing.
    std::function<void(const QUrl &)> openURL;
};
