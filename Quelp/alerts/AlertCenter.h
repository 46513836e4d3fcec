#pragma once

#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/alerts/SoundProblems.h"
#include "Quelp/usage/UsageNotices.h"
#include "WimbleCore/alerts/AlertFocus.h"
#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertOutcome.h"
#include "WimbleCore/alerts/AlertSource.h"
#include "WimbleCore/alerts/SettingsTab.h"
#include "WimbleCore/mood/FrogPicture.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class AlertLog;
class BannerChecks;
class ClickRouter;
class DesktopPoster;
class FrontApp;
class IdleTime;
class LegacyPush;
class MoodCenter;
class Notifier;
class PhoneDelivery;
class Prefs;
class SoundOutput;
class SourceFocus;
class UsageRecording;

// The hub of the alert pipeline. For each signal of Claude Code, the browser add-ons and the
// desktop watcher it reads the context from the platform, runs the alert step and carries out
// its outcome: moods and usage counts, the log line and the alert log, the desktop notification
// through the poster with its banner check, and the phone. It also posts the app's own notices
// and the test alert, keeps the permission state, and hands notification clicks to the click
// router. All state lives on the main thread.
class SnapshotProcessTable;

class AlertCenter : public QObject, public AlertSignals, public UsageNotices {
    Q_OBJECT
public:
    // What the alert centre works with; the composition root passes the program's own.
    struct Services {
        Notifier *notifier = nullptr;
        SoundOutput *sound = nullptr;
        const IdleTime *idle = nullptr;
        const FrontApp *frontApp = nullptr;
        MoodCenter *moods = nullptr;
        Prefs *prefs = nullptr;
        UsageRecording *usage = nullptr;      // may stay unset
        BannerChecks *bannerChecks = nullptr; // may stay unset
        PhoneDelivery *phone = nullptr;       // may stay unset
        SourceFocus *focus = nullptr;         // may stay unset
        LegacyPush *legacy = nullptr;         // may stay unset
        std::function<QDateTime()> clock;     // default: the current time
        std::function<bool()> legacyPushOn;   // default: the user default "legacyNtfyPhoneAlerts"
        std::function<bool()> selfTest;       // a self-test runs; default: no
        std::function<bool()> phoneSuite;     // it is the phone suite; default: no
        // Claude Code's background shells above a hook's process; absent when no Claude Code
        // process is found. Default: none found.
        std::function<std::optional<qint64>(qint32 pid)> processShells;
        // The table the focuser and processShells read: held for one reading per signal.
        SnapshotProcessTable *processTable = nullptr; // may stay unset
        int standardSampleMs = 8000;                  // how long the standard-sound sample stays
    };

    static AlertCenter &shared();
    explicit AlertCenter(Services services, QObject *parent = nullptr);
    ~AlertCenter() override;

    // The focuser, which is built after this centre: it records its click results here and
    // reaches browser tabs through the local server, which hands its signals to this centre.
    void setSourceFocus(SourceFocus *focus);

    // Start-up: read the permission state. Called once.
    void setUp();
    // Asks the notification server whether it is there and what it shows, and the audio output
    // why a sound would not be heard; the published values change when the answers arrive.
    void refreshPermission();

    // Signal handlers (AlertSignals).
    void handleClaudeCode(const ClaudeCodeSignal &signal) override;
    void handleBrowser(const BrowserEvent &event) override;
    void handleDesktop(const DesktopObservation &observation) override;
    void whenCountsSaved(std::function<void()> done) override;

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
    QString postDesktop(const QString &title, const QString &body, AlertFocus focus,
                        std::optional<AlertKind> kind, std::optional<FrogPicture> frog, bool quiet);
    // DesktopPoster's picture copy, picture folder and list-only test.
    static std::optional<QString> attachment(FrogPicture picture);
    static void setPictureFolder(const QString &folder);
    static bool listOnly(const QVariantMap &userInfo);

    // Sends an alert to the phone (and the legacy push when it is on).
    void sendPhone(const QString &title, const QString &body, AlertKind kind, const QString &source,
                   const std::optional<QString> &click, const std::optional<QString> &plainTitle,
                   const std::optional<QString> &plainBody);

    // A notification was clicked (the click router listens to the notifier's click signal).
    void notificationClicked(const QString &identifier, const QVariantMap &userInfo);
    // The focuser's record of a click, a second after it.
    void setLastClickResult(const QVariantMap &result);

    // The time of the latest notification click, guarded by `clickLock` (ClickRouter's).
    static QMutex &clickLock;
    static std::optional<QDateTime> lastClickAt();

    // Published state.
    std::optional<bool> notificationsAllowed() const { return m_notificationsAllowed; }
    bool previewsHidden() const { return m_previewsHidden; }
    std::optional<SoundProblems::Problem> soundProblem() const { return m_soundProblem; }
    std::optional<QDateTime> lastClaudeCodeSignal() const { return m_lastClaudeCodeSignal; }
    std::optional<QString> lastPhoneResult() const { return m_lastPhoneResult; }
    std::optional<QString> lastAlertNote() const;
    QVariantMap lastClickResult() const;

    // Bookkeeping the status report reads (the alert log's).
    QVariantMap lastAlert() const;
    QVariantList recentAlerts() const;
    QString lastDesktopDelivery() const;
    QVariantList shownChecks() const;
    QVariantList recentClicks() const;

signals:
    void notificationsAllowedChanged();
    void previewsHiddenChanged();
    void soundProblemChanged();
    void lastClaudeCodeSignalChanged();
    void lastPhoneResultChanged();
    void lastAlertNoteChanged();
    void lastClickResultChanged();
    // Told on every completed post, for diagnostics.
    void lastDesktopDeliveryChanged();

private:
    AlertContext context() const;
    // Carries out what the alert step decided.
    void apply(const AlertOutcome &outcome, const QDateTime &at);
    void applyMood(const MoodChange &change, const QDateTime &at);
    void applyUsage(const UsageCount &count, const QDateTime &at);
    void usageNotice(const QString &source, const QString &kind, const QString &title,
                     const std::optional<QString> &plainTitle, const QString &body,
                     const std::optional<QString> &plainBody);
    void setLastPhoneResult(const QString &text);
    void applyPermission(bool allowed, bool previewsHidden,
                         std::optional<SoundProblems::Problem> problem);

    QDateTime now() const { return m_services.clock(); }
    qint64 minuteOfDay() const;
    bool playful() const;

    Services m_services;
    std::unique_ptr<AlertLog> m_log;
    std::unique_ptr<DesktopPoster> m_poster;
    std::unique_ptr<ClickRouter> m_clicks;
    AlertBookkeeping m_bookkeeping;

    std::optional<bool> m_notificationsAllowed;
    bool m_previewsHidden = false;
    std::optional<SoundProblems::Problem> m_soundProblem;
    std::optional<QDateTime> m_lastClaudeCodeSignal;
    std::optional<QString> m_lastPhoneResult;
};
