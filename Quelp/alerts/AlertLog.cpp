/*
 * Keeps short newest-first histories of alert records and click results in memory, and turns the
 * latest usable record into one sentence. A record enters through `add`, which stores it before
 * rebuilding the note, so a record the note cannot use still becomes the latest one. Records are
 * turned into maps only when a getter asks for them.
 */
#include "Quelp/alerts/AlertLog.h"

#include "Quelp/alerts/BannerChecks.h"
#include "Quelp/alerts/PhoneDelivery.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/alerts/LastAlertNote.h"
#include "WimbleCore/base/ClockTime.h"

#include <QLocale>

namespace {

constexpr int recentAlertsKept = 20;
constexpr int recentClicksKept = 10;

} // namespace

AlertLog::AlertLog(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.prefs && m_services.clock);
}

void AlertLog::add(const AlertRecord &record) {
    m_lastAlert = record;
    m_recentAlerts.prepend(record);
    // With twenty kept, the twenty-first record pushes out the oldest, at the back.
    while (m_recentAlerts.size() > recentAlertsKept)
        m_recentAlerts.removeLast();
    updateNote(record);
}

void AlertLog::updateNote(const AlertRecord &record) {
    // Usage notices have no sentence of their own: the note keeps telling the last chat alert.
    const auto source = alertSourceFromRaw(record.source);
    if (!source)
        return;
    const bool stillWorking = record.shape == AlertRecord::Shape::stillWorking;
    // A still-working record is told as done whatever its own kind says, so an unknown kind cannot
    // stop it below; its reason is replaced as well.
    const auto kind =
        stillWorking ? std::optional<AlertKind>(AlertKind::done) : alertKindFromRaw(record.kind);
    if (!kind)
        return;
    // A record without a valid time is told with the current time.
    const QDateTime at = record.at.isValid() ? record.at : m_services.clock();
    const QString time = ClockTime::text(at.toLocalTime().time());
    const QString reason = stillWorking ? LastAlertNote::backgroundReason : record.reason;
    const Prefs &prefs = *m_services.prefs;
    // The null test must come before the call, since the phone delivery may stay unset.
    const bool phoneConnected = prefs.phoneAlerts() && m_phone && m_phone->hasPairedPhones();
    m_lastAlertNote =
        LastAlertNote::text(*source, *kind, record.browser, time, record.mac, record.phone, reason,
                            phoneConnected, prefs.awayMinutes());
    emit lastAlertNoteChanged();
}

QVariantMap AlertLog::lastAlert() const {
    return m_lastAlert ? m_lastAlert->toMap() : QVariantMap();
}

QVariantList AlertLog::recentAlerts() const {
    QVariantList list;
    for (const AlertRecord &record : m_recentAlerts)
        list.append(record.toMap());
    return list;
}

void AlertLog::setLastDesktopDelivery(const QString &text) {
    m_lastDesktopDelivery = text;
    emit lastDesktopDeliveryChanged();
}

QVariantList AlertLog::shownChecks() const {
    return m_services.bannerChecks ? m_services.bannerChecks->shownChecks() : QVariantList();
}

void AlertLog::setLastClickResult(const QVariantMap &result) {
    m_lastClickResult = result;
    // An empty result clears the latest click but adds nothing to the history; the signal goes out
    // either way.
    if (!result.isEmpty()) {
        m_recentClicks.prepend(result);
        while (m_recentClicks.size() > recentClicksKept)
            m_recentClicks.removeLast();
    }
    emit lastClickResultChanged();
}
