#include "Quelp/desktop/DesktopWatcher.h"

#include "WimbleCore/base/AppID.h"

#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/processes/ProcessTable.h"
#include "Quelp/platform/windows/WindowSystem.h"
#include "Quelp/usage/UsageRecording.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <chrono>

namespace {

constexpr double watcherMinimumWritingSeconds = 0.9;
constexpr double workingMoodSeconds = 3600;

qint64 steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

UsageServiceID serviceOf(AlertSource source) {
    return source == AlertSource::claudeDesktop ? UsageServiceID::claude : UsageServiceID::chatgpt;
}

// The program's own name for a process: its first argument's base name. Electron's helper
// processes (renderer, GPU, zygote) share it and say so with a --type= argument.
std::optional<QString> programName(const QByteArray &arguments) {
    const QList<QByteArray> parts = arguments.split('\0');
    if (parts.isEmpty() || parts.first().isEmpty())
        return std::nullopt;
    for (const QByteArray &part : parts) {
        if (part.startsWith("--type="))
            return std::nullopt;
    }
    const QString first = QString::fromLocal8Bit(parts.first());
    return first.section(QLatin1Char('/'), -1);
}

} // namespace

const QList<DesktopWatcher::Target> &DesktopWatcher::targets() {
    static const QList<Target> table = {
        {AppID::claudeDesktop, AlertSource::claudeDesktop, true},
        {AppID::chatgptDesktop, AlertSource::chatgptDesktop, false},
    };
    return table;
}

DesktopWatcher &DesktopWatcher::shared() {
    return SharedInstance<DesktopWatcher>::get();
}

DesktopWatcher::DesktopWatcher(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.tree && m_services.processes && m_services.moods && m_services.alerts);
    if (!m_services.enabled)
        m_services.enabled = [] { return true; };
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_services.scanClock)
        m_services.scanClock = steadyMs;
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("quelp.desktop-watcher"));
    m_worker = new QObject();
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::LowPriority);
}

DesktopWatcher::~DesktopWatcher() {
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void DesktopWatcher::start() {
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &DesktopWatcher::tick);
    if (m_services.windows) {
        QPointer<DesktopWatcher> self(this);
        m_listFollowed = m_services.windows->watchClientList([self] {
            if (self)
                self->lookAtWindows();
        });
    }
    lookAtWindows();
}

bool DesktopWatcher::ticking() const {
    return m_timer && m_timer->isActive();
}

// Whether a window of a watched app is listed. Only the window list's changes ask: the program
// itself reads nothing while it sleeps. A desktop without a window manager lists no windows, so
// there the process list is looked at instead.
void DesktopWatcher::lookAtWindows() {
    const bool wasAwake = m_appShown || m_appRunning;
    m_appShown = false;
    WindowSystem *windows = m_services.windows;
    m_listUseful = m_listFollowed && windows->available();
    if (m_listUseful) {
        for (const ClientWindow &window : windows->clientWindows()) {
            const auto appID = AppIdentifiers::forProgram(window.executable, window.wmClasses);
            const bool watched =
                appID && std::any_of(targets().begin(), targets().end(),
                                     [&](const Target &t) { return t.bundleID == *appID; });
            if (watched) {
                m_appShown = true;
                break;
            }
        }
    }
    schedule();
    // An app that just opened its window is looked at now, not a tick later.
    if (m_appShown && !wasAwake)
        tick();
}

void DesktopWatcher::schedule() {
    if (!m_timer)
        return; // not started: the caller ticks
    int interval = m_services.tickMs;
    if (!m_appShown && !m_appRunning) {
        if (m_listUseful) {
            m_timer->stop();
            return;
        }
        interval = m_services.sleepingPollMs;
    }
    if (!m_timer->isActive() || m_timer->interval() != interval)
        m_timer->start(interval);
}

QHash<QString, qint32> DesktopWatcher::runningProcesses(const ProcessTable &processes) {
    QHash<QString, qint32> found;
    for (const ProcessRecord &record : processes.all()) {
        const auto arguments = processes.arguments(record.pid);
        if (!arguments)
            continue;
        const auto name = programName(*arguments);
        if (!name)
            continue;
        const auto appID = AppIdentifiers::forProgram(*name, {});
        if (appID && !found.contains(*appID))
            found.insert(*appID, record.pid);
    }
    return found;
}

// The finding of the apps and their walks run on the worker thread: reading /proc and the
// accessibility bus can both stall, and neither may hold the main thread.
void DesktopWatcher::tick() {
    QElapsedTimer spent;
    spent.start();
    if (m_scanning) {
        setWatching({});
        return;
    }
    if (!m_services.enabled() || !m_services.tree->trusted()) {
        setWatching({});
        // Nothing was looked for, so nothing is known to run: the window list wakes the
        // watcher again.
        m_appRunning = false;
        schedule();
        return;
    }
    m_scanning = true;
    QPointer<DesktopWatcher> self(this);
    AccessibilityTree *tree = m_services.tree;
    const ProcessTable *processes = m_services.processes;
    const DesktopScan::Limits limits = m_services.limits;
    const auto clock = m_services.scanClock;
    const QSet<qint32> enabledElectron = m_enabledElectron;
    QMetaObject::invokeMethod(
        m_worker,
        [self, tree, processes, limits, clock, enabledElectron] {
            QElapsedTimer working;
            working.start();
            Pass pass;
            const QHash<QString, qint32> running = runningProcesses(*processes);
            for (const Target &target : targets()) {
                const auto pid = running.constFind(target.bundleID);
                if (pid == running.constEnd())
                    continue;
                pass.found.append({target, *pid});
                // The tree is asked for once per process: a relaunched app is asked again.
                if (target.electron && !enabledElectron.contains(*pid))
                    pass.marked.insert(*pid);
            }
            for (const Found &one : pass.found) {
                const qint64 began = clock();
                const auto elapsed = [&clock, began] { return clock() - began; };
                pass.results.append(DesktopScan::scan(*tree, one.pid, pass.marked.contains(one.pid),
                                                      limits, elapsed));
            }
            pass.workerNs = working.nsecsElapsed();
            // Back to the main thread; the watcher may be gone by then.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, pass] {
                    if (self)
                        self->passDone(pass);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    m_tickNs = spent.nsecsElapsed();
}

void DesktopWatcher::setWatching(const QStringList &names) {
    if (names == m_watching)
        return;
    m_watching = names;
    emit watchingChanged();
}

void DesktopWatcher::forget(const QString &bundleID) {
    m_lastSeen.remove(bundleID);
    FrogMoods &moods = m_services.moods->state();
    moods.stoppedWorking(bundleID);
    moods.answered(bundleID);
    m_services.moods->refresh();
}

void DesktopWatcher::passDone(const Pass &pass) {
    QElapsedTimer spent;
    spent.start();
    m_scanning = false;
    m_enabledElectron.unite(pass.marked);
    QHash<QString, qint32> foundPids;
    QStringList names;
    for (const Found &one : pass.found) {
        foundPids.insert(one.target.bundleID, one.pid);
        names.append(displayName(one.target.source));
    }
    // An app that quit, or quit and started again as another process, leaves no mood behind.
    for (const QString &key : m_lastSeen.keys()) {
        if (foundPids.value(key) != m_seenPid.value(key))
            forget(key);
    }
    m_seenPid = foundPids;
    setWatching(names);
    for (qsizetype i = 0; i < pass.found.size(); ++i)
        handle(pass.found.at(i), pass.results.at(i));
    m_passTimes = {m_tickNs, spent.nsecsElapsed(), pass.workerNs};
    m_appRunning = !pass.found.isEmpty();
    schedule();
    emit passHandled();
}

// A tracker follows one process: a relaunched app starts over, so a reply its earlier process
// left unfinished cannot end as "done" in the new one.
ReplyTracker &DesktopWatcher::trackerFor(const Found &found) {
    Tracked &tracked = m_trackers[found.target.bundleID];
    if (tracked.pid != found.pid) {
        tracked.pid = found.pid;
        tracked.tracker = ReplyTracker();
        tracked.tracker.minimumWritingSeconds = watcherMinimumWritingSeconds;
    }
    return tracked.tracker;
}

void DesktopWatcher::handle(const Found &found, const ScanResult &result) {
    // A look that saw nothing certain is no sample: two of them must not end a reply as done.
    if (result.failed)
        return;
    const QString key = found.target.bundleID;
    const QDateTime at = m_services.clock();
    ReplyTracker &tracker = trackerFor(found);
    const QList<ReplyTracker::Event> events =
        tracker.sample(result.writing, result.approval.has_value(), at);
    const UsageServiceID service = serviceOf(found.target.source);

    if (result.limitShown && !m_limitShown.value(key) && m_services.usage)
        m_services.usage->recordLimitHit(service, result.limitScope, at);
    m_limitShown.insert(key, result.limitShown);

    MoodCenter &moodCenter = *m_services.moods;
    if (const auto previous = m_lastSeen.constFind(key); previous != m_lastSeen.constEnd()) {
        const Seen before = *previous;
        if (before.writing && !result.writing && !tracker.isWriting()) {
            moodCenter.state().stoppedWorking(key);
            moodCenter.refresh();
        }
        if (before.approval && !result.approval) {
            moodCenter.state().answered(key);
            moodCenter.refresh();
        }
    }
    m_lastSeen.insert(key,
                      Seen{result.writing || tracker.isWriting(), result.approval.has_value()});

    for (const ReplyTracker::Event event : events) {
        if (event == ReplyTracker::Event::started) {
            moodCenter.state().started(key, displayName(found.target.source), at,
                                       workingMoodSeconds);
            moodCenter.refresh();
            if (m_services.usage)
                m_services.usage->recordMessage(service, at);
            continue;
        }
        const AlertKind kind =
            event == ReplyTracker::Event::done ? AlertKind::done : AlertKind::needsYou;
        m_services.alerts->handleDesktop(
            DesktopObservation{found.target.source, key, kind, result.title, result.approval});
    }
}
