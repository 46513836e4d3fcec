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
class AlertSignals;
class MoodCenter;
class ProcessTable;
class QThread;
class UsageRecording;
class WindowSystem;

// Watches the Claude and ChatGPT desktop apps from outside through the accessibility tree.
// Once a second (on the main thread) it hands one pass to its worker thread
// "quelp.desktop-watcher", which finds the running apps and walks their trees; the results come
// back to the main thread, where one reply tracker per app turns them into moods, usage counts
// and done and needs-you alerts.
// At most one pass is in flight; a tick that meets a running pass does nothing else.
//
// While none of the apps runs, the watcher sleeps: its timer stops, and the window list's
// changes wake it when a window of one of the apps opens. Where the window list cannot be
// followed (no window manager, no X display), it looks at the process list every few seconds
// instead. It ticks once a second while an app shows a window or the last pass found one
// running.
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
        AlertSignals *alerts = nullptr;
        UsageRecording *usage = nullptr;   // counts the replies and limit messages; may be unset
        std::function<bool()> enabled;     // whether desktop alerts are on; default: on
        std::function<QDateTime()> clock;  // default: the current time
        std::function<qint64()> scanClock; // milliseconds, for the walk's budget
        DesktopScan::Limits limits;
        WindowSystem *windows = nullptr; // whose changes wake the watcher; may be unset
        int tickMs = 1000;               // the tick while an app runs
        int sleepingPollMs = 5000;       // the tick while none runs and windows cannot wake it
    };

    static DesktopWatcher &shared();
    explicit DesktopWatcher(Services services, QObject *parent = nullptr);
    ~DesktopWatcher() override;

    // Starts the timer and follows the window list; from then on the watcher ticks once a
    // second while an app runs, and sleeps while none does.
    void start();
    // One pass of watching (the timer calls it; tests call it directly).
    void tick();

    // Display names of the watched apps found running at the last tick that got past its
    // first check, in the order of `targets`.
    QStringList watching() const { return m_watching; }
    bool scanning() const { return m_scanning; }
    // Whether the timer ticks now (once a second while an app runs, every few seconds where the
    // window list cannot wake the watcher), as against sleeping until a window opens.
    bool ticking() const;

    // Where the time of the last handled pass went: the tick and the handling of its results
    // on the main thread, and the worker's finding of the apps and their walks.
    struct PassTimes {
        qint64 tickNs = 0;
        qint64 handleNs = 0;
        qint64 workerNs = 0;
    };
    PassTimes lastPassTimes() const { return m_passTimes; }

    // The first running process of each known app, by application identifier.
    static QHash<QString, qint32> runningProcesses(const ProcessTable &processes);

signals:
    void watchingChanged();
    // A scan pass came back and was handled.
    void passHandled();

private:
    struct Found {
        Target target;
        qint32 pid = 0;
    };
    struct Pass {
        QList<Found> found;
        QSet<qint32> marked; // processes whose tree was asked for in this pass
        QList<ScanResult> results;
        qint64 workerNs = 0;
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
    void lookAtWindows();
    void schedule();
    void forget(const QString &bundleID);
    void passDone(const Pass &pass);
    void handle(const Found &found, const ScanResult &result);
    ReplyTracker &trackerFor(const Found &found);

    Services m_services;
    QStringList m_watching;
    QHash<QString, Tracked> m_trackers;
    QHash<QString, bool> m_limitShown;
    QHash<QString, Seen> m_lastSeen;
    QHash<QString, qint32> m_seenPid; // the process the last tick found for each app
    QSet<qint32> m_enabledElectron;
    QTimer *m_timer = nullptr;
    bool m_scanning = false;
    bool m_listFollowed = false; // the window list's changes reach the watcher
    bool m_listUseful = false;   // ... and a window manager keeps that list
    bool m_appShown = false;     // the window list shows a window of a watched app
    bool m_appRunning = false;   // the last pass found a watched app running
    qint64 m_tickNs = 0;
    PassTimes m_passTimes;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread
};
