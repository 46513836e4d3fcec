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

// Watches the Claude and ChatGPT desktop apps from outside through the accessibility tree.
// Once a second (on the main thread) it hands one pass to its worker thread
// "quelp.desktop-watcher", which finds the running apps and walks their trees; the results come
// back to the main thread, where one reply tracker per app turns them into moods, usage counts
// and done and needs-you alerts.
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
        AlertSignals *alerts = nullptr;
        UsageRecording *usage = nullptr;   // counts the replies and limit messages; may be unset
        std::function<bool()> enabled;     // whether desktop alerts are on; default: on
        std::function<QDateTime()> clock;  // default: the current time
        std::function<qint64()> scanClock; // milliseconds, for the walk's budget
        DesktopScan::Limits limits;
    };

    static DesktopWatcher &shared();
    explicit DesktopWatcher(Services services, QObject *parent = nullptr);
    ~DesktopWatcher() override;

    // Starts the 1 s timer; the timer runs for the life of the process.
    void start();
    // One pass of watching (the timer calls it; tests call it directly).
    void tick();

    // Display names of the watched apps found running at the last tick that got past its
    // first check, in the order of `targets`.
    QStringList watching() const { return m_watching; }
    bool scanning() const { return m_scanning; }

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
    qint64 m_tickNs = 0;
    PassTimes m_passTimes;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread
};
