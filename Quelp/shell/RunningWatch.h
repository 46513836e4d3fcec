#pragma once

#include "Quelp/settings/Settings.h"
#include "WimbleCore/alerts/SettingsTab.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QTimeZone>
#include <functional>
#include <optional>

class Prefs;
class QTimer;

// Records when Quelp last ran (a heartbeat every minute under "lastRunningAt"), so that the next
// start can tell that it was not running and say so, with a hint to start at login.
class RunningWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int heartbeatMs = 60 * 1000;
    inline static const QString key = Settings::lastRunningAt.name;

    // What the watch works with; every member is required (the composition root hands in the
    // program's own).
    struct Services {
        Prefs *prefs = nullptr;               // the settings
        std::function<QDateTime()> clock;     // the current time
        std::function<bool()> selfTest;       // SelfTestRun::active
        std::function<bool()> onboardingDone; // the settings' onboardingDone
        std::function<bool()> playful;        // the settings' playful
        std::function<bool()> startsAtLogin;  // the login item is enabled
        std::function<void(const QString &title, const QString &body, SettingsTab tab)>
            postNotice; // the alert centre's postNotice
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale = QLocale::system();
    };

    static RunningWatch &shared();
    explicit RunningWatch(Services services, QObject *parent = nullptr);

    // Once at start-up: tells about a long gap since the last run, then starts the heartbeat.
    // Does nothing during a self-test.
    void start();
    // Writes the current time under "lastRunningAt", unless a self-test runs.
    void mark();
    // Posts the not-running notice for a last run at this time.
    void notify(const QDateTime &lastRun);

    // The stored last-run time; absent when missing or not a date.
    std::optional<QDateTime> lastRunningAt() const;
    // The heartbeat timer; absent before `start`. It is never stopped.
    const QTimer *timer() const { return m_timer; }

private:
    Services m_services;
    QTimer *m_timer = nullptr;
};
