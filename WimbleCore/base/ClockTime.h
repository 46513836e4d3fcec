#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// The one way the program writes a time of day: hours and minutes in the locale's own style
// ("14:05", "2:05 PM", "14.05"), never seconds. Some locales' short format carries seconds
// (C.UTF-8, Debian's default, gives "HH:mm:ss"); they are dropped here, so every view and note
// shows the same time the same way.
namespace ClockTime {

// The locale's short time format without its seconds and the separator before them.
QString format(const QLocale &locale = QLocale());
// A short format without its seconds ("HH:mm:ss" -> "HH:mm", "h:mm:ss AP" -> "h:mm AP").
QString withoutSeconds(const QString &shortFormat);
// `time` in that format.
QString text(const QTime &time, const QLocale &locale = QLocale());

} // namespace ClockTime
