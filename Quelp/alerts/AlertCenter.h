#pragma once

#include "Quelp/alerts/MacSound.h"
#include "Quelp/usage/UsageNotices.h"
#include "WimbleCore/alerts/AlertEvent.h"
#include "WimbleCore/alerts/AlertFocus.h"
#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertSource.h"
#include "WimbleCore/alerts/ClaudeCodePauses.h"
#include "WimbleCore/alerts/SettingsTab.h"
#include "WimbleCore/mood/FrogPicture.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class FrontApp;
class IdleTime;
class LegacyPush;
class MoodCenter;
class Notifier;
class PhoneDelivery;
class Prefs;
class SoundOutput;
class SourceFocus;
class BannerChecks;
class UsageRecording;

// The hub of the alert pipeline. The signal handlers turn what Claude Code, the browser add-ons
// and the desktop watcher report into moods, usage counts and alert events; dispatch drops
// repeats, asks the policy, logs one line, records the alert, posts the desktop notification
// with its sound and picture, and hands the alert to the phone. It also posts the app's own
// notices and the test alert, keeps the permission state, and handles notification clicks.
// All state lives on the main thread.
class AlertCenter : public QObject, public UsageNotices {
    Q_OBJECT
public:
    // What the alert centre works with. A test fills in stand-ins; `shared` fills every
    // missing platform service with the Linux implementation.
    struct Services {
        Notifier *notifier = nullptr;
        SoundOutput *sound = nullptr;
        const IdleTime *idle = nullptr;
        const FrontApp *frontApp = nullptr;
        MoodCenter *moods = nullptr;
        Prefs *prefs = nullptr;
        std::function<QDateTime()> clock;   // default: the current time
        std::function<bool()> legacyPushOn; // default: the user default "legacyNtfyPhoneAlerts"
        std::function<bool()> selfTest;     // default: SelfTestRun::active
        std::function<bool()> phoneSuite;   // default: SelfTestRun::phoneSuite
        // Claude Code's background shells above a hook's process; absent when no Claude Code
        // process is found. Default: none found.
        std::function<std::optional<qint64>(qint32 pid)> processShells;
        int standardSampleMs = 8000; // how long the standard-sound sample stays
    };

    static AlertCenter &shared();
    explicit AlertCenter(Services services, QObject *parent = nullptr);
    ~AlertCenter() override;

    // Collaborators that other subsystems provide; each may stay unset.
    void setPhoneDelivery(PhoneDelivery *phone) { m_phone = phone; }
    void setUsageRecording(UsageRecording *usage) { m_usage = usage; }
    void setSourceFocus(SourceFocus *focus) { m_focus = focus; }
    void setLegacyPush(LegacyPush *push) { m_legacy = push; }
    void setBannerChecks(BannerChecks *checks) { m_bannerChecks = checks; }
    void setProcessShells(std::function<std::optional<qint64>(qint32 pid)> shells);

    // Start-up: listen for clicks and read the permission state. Called once.
    void setUp();
    // Asks the notification server whether it is there and what it shows, and the audio output
    // why a sound would not be heard; the published values change when the answers arrive.
    void refreshPermission();

    // Signal handlers (the local server and the desktop watcher).
    void handleClaudeCode(AlertKind kind, const QJsonObject &payload, qint32 pid,
                          const QString &termProgram);
    void handleBrowser(const QJsonObject &event);
    void handleDesktop(AlertSource source, const QString &bundleID, AlertKind kind,
                       const std::optional<QString> &chatName,
                       const std::optional<QString> &approval);
    // The mood key of a browser chat: source|browser|tabId.
    static QString moodKey(const QJsonObject &event);

    // Notices (UsageNotices and the other subsystems).
    void usageWarning(UsageServiceID service, const LearnedLimit &learned, int threshold,
                      const std::optional<QDateTime> &resetsAt) override;
    void usageLimitReached(UsageServiceID service, const LimitObservation &observation,
                           const std::optional<QDateTime> &resetsAt) override;
    void stillWorkingNote(const QString &project, const QString &what, const AlertFocus &focus);
    void postNotice(const QString &title, const QString &body, SettingsTab tab);
    void postInfo(const QString &title, const QString &body);
    void sendTest();
    void playStandard();
    // The Alerts page's frog-sound play buttons: AlertSounds::preview on our sound output.
    void previewSound(AlertKind kind);

    // Posts one desktop notification; returns its identifier.
    QString postMac(const QString &title, const QString &body, AlertFocus focus,
                    std::optional<AlertKind> kind, std::optional<FrogPicture> frog, bool quiet);
    // A copy of the mascot picture for a notification, in the temporary folder; absent when
    // the picture is missing or cannot be copied.
    static std::optional<QString> attachment(FrogPicture picture);
    // Tests point the picture lookup at a folder of their own (empty: the built-in one).
    static void setPictureFolder(const QString &folder);
    // Whether a notification with this user info is shown in the list only (a quiet note).
    static bool listOnly(const QVariantMap &userInfo);

    // Sends an alert to the phone (and the legacy push when it is on).
    void sendPhone(const QString &title, const QString &body, AlertKind kind, const QString &source,
                   const std::optional<QString> &click, const std::optional<QString> &plainTitle,
                   const std::optional<QString> &plainBody);

    // A notification was clicked (called by the notifier's click signal).
    void notificationClicked(const QString &identifier, const QVariantMap &userInfo);
    // The focuser's record of a click, a second after it.
    void setLastClickResult(const QVariantMap &result);

    // The time of the latest notification click, guarded by `clickLock`.
    static QMutex clickLock;
    static std::optional<QDateTime> lastClickAt();

    // Published state.
    std::optional<bool> notificationsAllowed() const { return m_notificationsAllowed; }
    bool previewsHidden() const { return m_previewsHidden; }
    std::optional<MacSound::Problem> soundProblem() const { return m_soundProblem; }
    std::optional<QDateTime> lastClaudeCodeSignal() const { return m_lastClaudeCodeSignal; }
    std::optional<QString> lastPhoneResult() const { return m_lastPhoneResult; }
    std::optional<QString> lastAlertNote() const { return m_lastAlertNote; }
    QVariantMap lastClickResult() const { return m_lastClickResult; }

    // Bookkeeping the status report reads.
    QVariantMap lastAlert() const { return m_lastAlert; }
    QVariantList recentAlerts() const { return m_recentAlerts; }
    QString lastMacDelivery() const { return m_lastMacDelivery; }
    QVariantList shownChecks() const;
    QVariantList recentClicks() const { return m_recentClicks; }

signals:
    void notificationsAllowedChanged();
    void previewsHiddenChanged();
    void soundProblemChanged();
    void lastClaudeCodeSignalChanged();
    void lastPhoneResultChanged();
    void lastAlertNoteChanged();
    void lastClickResultChanged();
    // Told on every completed post, for diagnostics.
    void lastMacDeliveryChanged();

private:
    struct DispatchOutcome {
        bool passed = false; // false: dropped as a repeat
        bool mac = false;    // a desktop notification was posted for it (or for its repeat)
    };
    DispatchOutcome dispatch(const AlertEvent &event);
    void noteSkipped(AlertSource source, AlertKind kind, const QString &reason,
                     const QString &browser);
    void usageNotice(const QString &source, const QString &kind, const QString &title,
                     const std::optional<QString> &plainTitle, const QString &body,
                     const std::optional<QString> &plainBody);

    void setLastAlert(const QVariantMap &record);
    void updateLastAlertNote();
    void setLastPhoneResult(const QString &text);
    void setLastMacDelivery(const QString &text);
    void applyPermission(bool allowed, bool previewsHidden,
                         std::optional<MacSound::Problem> problem);

    QDateTime now() const { return m_services.clock(); }
    qint64 minuteOfDay() const;
    double idleSeconds() const;
    std::optional<QString> frontmost() const;
    bool playful() const;
    QString newIdentifier() const;
    QString iso(const QDateTime &time) const;

    Services m_services;
    PhoneDelivery *m_phone = nullptr;
    UsageRecording *m_usage = nullptr;
    SourceFocus *m_focus = nullptr;
    LegacyPush *m_legacy = nullptr;
    BannerChecks *m_bannerChecks = nullptr;

    std::optional<bool> m_notificationsAllowed;
    bool m_previewsHidden = false;
    std::optional<MacSound::Problem> m_soundProblem;
    std::optional<QDateTime> m_lastClaudeCodeSignal;
    std::optional<QString> m_lastPhoneResult;
    QVariantMap m_lastAlert;
    std::optional<QString> m_lastAlertNote;
    QVariantList m_recentAlerts;
    QString m_lastMacDelivery = QStringLiteral("none yet");
    QHash<QString, QDateTime> m_recent;
    QHash<QString, bool> m_recentPosted; // whether a key's last passage reached the desktop
    QHash<QString, QDateTime> m_lastDoneBySession;
    QSet<QString> m_toldDoneBySession; // sessions whose last Stop was shown as "finished"
    ClaudeCodePauses m_claudePauses;
    QVariantMap m_lastClickResult;
    QVariantList m_recentClicks;
};
