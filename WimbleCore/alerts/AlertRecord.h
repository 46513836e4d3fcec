#pragma once

#include "WimbleCore/alerts/AlertFocus.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// What became of one alert, as the alert log keeps it: the latest record feeds the Alerts
// page's last-alert note, the newest twenty the status report. Its shape says which keys the
// report shows: a dispatched alert tells its click target, a still-working note only the app,
// a skipped alert only the browser, a usage notice none.
struct AlertRecord {
    enum class Shape { dispatched, stillWorking, skipped, usageNotice };

    Shape shape = Shape::dispatched;
    QString source; // an alert source's raw value, or "usage_<service>"
    QString kind;   // an alert kind's raw value, "still_working", or "usage_<threshold|limit>"
    bool mac = false;
    bool phone = false;
    QString reason;
    QDateTime at;
    QString focusApp; // the focus's application identifier, empty when it has none
    bool hasTTY = false;
    QString browser; // "safari", "chrome" or empty
    qint64 tabId = -1;
    qint64 windowId = -1;

    // The focus fields of a dispatched alert or a still-working note.
    void takeFocus(const AlertFocus &focus);

    // The record as the status report shows it.
    QVariantMap toMap() const;

    // The log line of a chat alert: "Quelp: alert source=... kind=... mac=... phone=...
    // reason=...".
    QString logLine() const;

    bool operator==(const AlertRecord &) const = default;
};
