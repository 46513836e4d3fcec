/*
 * Flattens a click target into plain record fields and renders the record for the status report
 * and the log. takeFocus turns absent values into empty text, false or -1, so toMap can insert
 * fields without checking for absence. It has to run before toMap for the focus keys to say
 * anything.
 */
#include "WimbleCore/alerts/AlertRecord.h"

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void AlertRecord::takeFocus(const AlertFocus &focus) {
    focusApp = focus.string(QStringLiteral("bundleID")).value_or(QString());
    const auto tty = focus.string(QStringLiteral("tty"));
    // Only the presence of a terminal device is kept, not its name; an empty name counts as none.
    hasTTY = tty && !tty->isEmpty();
    browser = focus.string(QStringLiteral("browser")).value_or(QString());
    tabId = focus.integer(QStringLiteral("tabId")).value_or(-1);
    windowId = focus.integer(QStringLiteral("windowId")).value_or(-1);
}

QVariantMap AlertRecord::toMap() const {
    QVariantMap map{
        {QStringLiteral("source"), source},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("mac"), mac},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("at"), at.toUTC().toString(Qt::ISODate)},
    };
    // Keys outside the record's shape are left out altogether, so a reader of the map can tell
    // "not applicable" from an empty value.
    if (shape == Shape::dispatched || shape == Shape::stillWorking) {
        map.insert(QStringLiteral("focusApp"), focusApp);
        map.insert(QStringLiteral("hasTTY"), hasTTY);
    }
    if (shape == Shape::dispatched || shape == Shape::skipped)
        map.insert(QStringLiteral("browser"), browser);
    if (shape == Shape::dispatched) {
        map.insert(QStringLiteral("tabId"), tabId);
        map.insert(QStringLiteral("windowId"), windowId);
    }
    return map;
}

QString AlertRecord::logLine() const {
    return QStringLiteral("Quelp: alert source=") + source + QStringLiteral(" kind=") + kind +
           QStringLiteral(" mac=") + yesNo(mac) + QStringLiteral(" phone=") + yesNo(phone) +
           QStringLiteral(" reason=") + reason;
}
