#include "Quelp/desktop/DesktopWatcher.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/UsageRecording.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/processes/ProcProcessTable.h"
#include "Quelp/settings/Prefs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <chrono>

namespace {

constexpr int tickMs = 1000;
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
        {QStringLiteral("com.anthropic.claudefordesktop"), AlertSource::claudeDesktop, true},
        {QStringLiteral("com.openai.chat"), AlertSource::chatgptDesktop, false},
    };
    return table;
}

DesktopWatcher &DesktopWatcher::shared() {
    static DesktopWatcher *instance = [] {
        Services services;
        services.tree = &AtspiTree::shared();
        services.processes = new ProcProcessTable();
        services.moods = &MoodCenter::shared();
        services.alerts = &AlertCenter::shared();
        return new DesktopWatcher(std::move(services));
    }();
    return *instance;
}

DesktopWatcher::DesktopWatcher(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.tree && m_services.processes && m_services.moods && m_services.alerts);
    if (!m_services.enabled)
        m_services.enabled = [] { return Prefs::shared().desktopAlerts(); };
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
    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, &DesktopWatcher::tick);
    m_timer->start();
}

std::optional<qint32> DesktopWatcher::runningProcess(const ProcessTable &processes,
                                                     const QString &bundleID) {
    const auto entry = AppIdentifiers::entry(bundleID);
    if (!entry || entry->executables.isEmpty())
        return std::nullopt;
    for (const ProcessRecord &record : processes.all()) {
        const auto arguments = processes.arguments(record.pid);
        if (!arguments)
            continue;
        const auto name = programName(*arguments);
        if (name && AppIdentifiers::forProgram(*name, {}) == bundleID)
            return record.pid;
    }
    return std::nullopt;
}

void DesktopWatcher::tick() {
    if (!m_services.enabled() || !m_services.tree->trusted() || m_scanning) {
        setWatching({});
        return;
    }
    QList<Found> found;
    QHash<QString, qint32> foundPids;
    QStringList names;
    for (const Target &target : targets()) {
        if (const auto pid = runningProcess(*m_services.processes, target.bundleID)) {
            found.append({target, *pid});
            foundPids.insert(target.bundleID, *pid);
            names.append(displayName(target.source));
        }
    }
    // An app that quit, or quit and started again as another process, leaves no mood behind.
    for (const QString &key : m_lastSeen.keys()) {
        if (foundPids.value(key) != m_seenPid.value(key))
            forget(key);
    }
    m_seenPid = foundPids;
    setWatching(names);
    if (found.isEmpty())
        return;

    m_scanning = true;
    QSet<qint32> marked;
    for (const Found &one : found) {
        if (one.target.electron && !m_enabledElectron.contains(one.pid)) {
            m_enabledElectron.insert(one.pid);
            marked.insert(one.pid);
        }
    }
    QPointer<DesktopWatcher> self(this);
    AccessibilityTree *tree = m_services.tree;
    const DesktopScan::Limits limits = m_services.limits;
    const auto clock = m_services.scanClock;
    QMetaObject::invokeMethod(
        m_worker,
        [self, tree, limits, clock, found, marked] {
            QList<std::pair<Found, ScanResult>> results;
            for (const Found &one : found) {
                const qint64 began = clock();
                const auto elapsed = [&clock, began] { return clock() - began; };
                results.append({one, DesktopScan::scan(*tree, one.pid, marked.contains(one.pid),
                                                       limits, elapsed)});
            }
            // Back to the main thread; the watcher may be gone by then.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, results] {
                    if (self)
                        self->passDone(results);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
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

void DesktopWatcher::passDone(const QList<std::pair<Found, ScanResult>> &results) {
    m_scanning = false;
    for (const auto &[found, result] : results)
        handle(found, result);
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

    if (result.limitShown && !m_limitShown.value(key) && m_usage)
        m_usage->recordLimitHit(service, result.limitScope, at);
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
            if (m_usage)
                m_usage->recordMessage(service, at);
            continue;
        }
        const AlertKind kind =
            event == ReplyTracker::Event::done ? AlertKind::done : AlertKind::needsYou;
        m_services.alerts->handleDesktop(found.target.source, key, kind, result.title,
                                         result.approval);
    }
}
