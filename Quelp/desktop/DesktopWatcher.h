#pragma once

#include "Quelp/desktop/DesktopScan.h"
#include "WimbleCore/alerts/AlertSource.h"
#include "WimbleCore/desktop/ReplyTracker.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class AccessibilityTree;
class AlertCenter;
class MoodCenter;
class ProcessTable;
class QThread;
class UsageRecording;

// Watches the Claude and ChatGPT desktop apps from outside through the accessibility tree.
// Once a second (on the main thread) it finds the running apps and hands one scan pass to its
// worker thread "quelp.desktop-watcher"; the results come back to the main thread, where one
// reply tracker per app turns them into moods, usage counts and done and needs-you alerts.
// At most one pass is in flight; a tick that meets a running pass does nothing else.
class DesktopWatcher : public QObject {
    Q_OBJECT
public:
    // A watched app: the program's application identifier, its alert source, and whether its
    // accessibility tree has to be asked for.
    struct Target {
        QString bundleID;
        AlertSource source;
        bool electron = false;
    };
    static const QList<Target> &targets();

    using ScanResult = DesktopScanResult;

    struct Services {
        AccessibilityTree *tree = nullptr;
        const ProcessTable *processes = nullptr;
        MoodCenter *moods = nullptr;
        AlertCenter *alerts = nullptr;
        std::function<bool()> enabled;     // default: Prefs::shared().desktopAlerts()
        std::function<QDateTime()> clock;  // default: the current time
        std::function<qint64()> scanClock; // milliseconds, for the walk's budget
        DesktopScan::Limits limits;
    };

    static DesktopWatcher &shared();
    explicit DesktopWatcher(Services services, QObject *parent = nullptr);
    ~DesktopWatcher() override;

    // The usage meter that counts the replies and limit messages; may stay unset.
    void setUsageRecording(UsageRecording *usage) { m_usage = usage; }

    // Starts the 1 s timer; the timer runs for the life of the process.
    void start();
    // One pass of watching (the timer calls it; tests call it directly).
    void tick();

    // Display names of the watched apps found running at the last tick that got past its
    // first check, in the order of `targets`.
    QStringList watching() const { return m_watching; }
    bool scanning() const { return m_scanning; }

    // The first running process of an app, found through the application identifiers.
    static std::optional<qint32> runningProcess(const ProcessTable &processes,
                                                const QString &bundleID);

signals:
    void watchingChanged();
    // A scan pass came back and was handled.
    void passHandled();

private:
    struct Found {
        Target target;
        qint32 pid = 0;
    };
    struct Seen {
        bool writing = false;
        bool approval = false;
    };
    struct Tracked {
        qint32 pid = 0;
        ReplyTracker tracker;
    };

    void setWatching(const QStringList &names);
    void forget(const QString &bundleID);
    void passDone(const QList<std::pair<Found, ScanResult>> &results);
    void handle(const Found &found, const ScanResult &result);
    ReplyTracker &trackerFor(const Found &found);

    Services m_services;
    UsageRecording *m_usage = nullptr;
    QStringList m_watching;
    QHash<QString, Tracked> m_trackers;
    QHash<QString, bool> m_limitShown;
    QHash<QString, Seen> m_lastSeen;
    QHash<QString, qint32> m_seenPid; // the process the last tick found for each app
    QSet<qint32> m_enabledElectron;
    QTimer *m_timer = nullptr;
    bool m_scanning = false;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread
};
