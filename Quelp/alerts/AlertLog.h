#pragma once

#include "WimbleCore/alerts/AlertRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class BannerChecks;
class PhoneDelivery;
class Prefs;

// What became of the recent alerts, for the status report and the Alerts page: the latest
// alert record and its sentence, the newest twenty records, the notification server's answer to
// the latest post, the banner checks and the focuser's records of the latest clicks.
// Main thread only.
class AlertLog : public QObject {
    Q_OBJECT
public:
    struct Services {
        Prefs *prefs = nullptr;
        BannerChecks *bannerChecks = nullptr; // may stay unset
        std::function<QDateTime()> clock;
    };
    explicit AlertLog(Services services, QObject *parent = nullptr);

    // The phone connections the note asks whether a phone is paired; may stay unset.
    void setPhoneDelivery(const PhoneDelivery *phone) { m_phone = phone; }

    // Keeps one record as the latest and rewrites the last-alert note from it.
    void add(const AlertRecord &record);
    void setLastDesktopDelivery(const QString &text);
    void setLastClickResult(const QVariantMap &result);

    // The records as the status report shows them.
    QVariantMap lastAlert() const;
    QVariantList recentAlerts() const;
    std::optional<QString> lastAlertNote() const { return m_lastAlertNote; }
    QString lastDesktopDelivery() const { return m_lastDesktopDelivery; }
    QVariantList shownChecks() const;
    QVariantMap lastClickResult() const { return m_lastClickResult; }
    QVariantList recentClicks() const { return m_recentClicks; }

signals:
    void lastAlertNoteChanged();
    void lastDesktopDeliveryChanged();
    void lastClickResultChanged();

private:
    void updateNote(const AlertRecord &record);

    Services m_services;
    const PhoneDelivery *m_phone = nullptr;
    std::optional<AlertRecord> m_lastAlert;
    QList<AlertRecord> m_recentAlerts;
    std::optional<QString> m_lastAlertNote;
    QString m_lastDesktopDelivery = QStringLiteral("none yet");
    QVariantMap m_lastClickResult;
    QVariantList m_recentClicks;
};
