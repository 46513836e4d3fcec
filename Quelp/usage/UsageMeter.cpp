#include "Quelp/usage/UsageMeter.h"

#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SelfTestRun.h"
#include "Quelp/usage/UsageNotices.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/base/UrgentCall.h"
#include "WimbleCore/usage/UsageCounter.h"
#include "WimbleCore/usage/UsageTime.h"

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr int clockIntervalMs = 60 * 1000;
constexpr int foldAfterQuietMs = 2'000;
constexpr qint64 maxHoldBackMs = 1'000;

} // namespace

UsageMeter &UsageMeter::shared() {
    return SharedInstance<UsageMeter>::get();
}

UsageMeter::UsageMeter(Setup setup, QObject *parent)
    : QObject(parent), m_now(setup.clock()), m_store(setup.recordsURL, setup.clock),
      m_prefs(setup.prefs), m_trackerKey(setup.trackerKey), m_clock(std::move(setup.clock)) {
    load();
    loadAlerts();
    if (setup.cleanUp)
        setup.cleanUp();
    if (setup.saveInBackground) {
        m_saver = std::make_unique<QThreadPool>();
        m_saver->setMaxThreadCount(1);
        m_saver->setExpiryTimeout(-1);
        m_saver->setObjectName(QStringLiteral("quelp.usage-save"));
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(foldAfterQuietMs);
        connect(&m_quiet, &QTimer::timeout, this, &UsageMeter::foldWhenQuiet);
        // Counts on file that no journal continues yet are folded now, in the background, so
        // that the first count appends to a journal rather than saving the whole history.
        if (!m_fileUnreadable && !UsageStore::isEmpty(m_records))
            startSave(true);
    }
    if (setup.publishOncePerTurn) {
        m_publish = std::make_unique<QTimer>();
        m_publish->setSingleShot(true);
        connect(m_publish.get(), &QTimer::timeout, this, &UsageMeter::publish);
    }
}

UsageMeter::~UsageMeter() {
    waitForSaves();
}

QString UsageMeter::recordsURLFor(const QStringList &arguments, qint64 pid) {
    // Self-tests and UI renders count into a folder of their own, never the user's file.
    if (SelfTestRun::fromArguments(arguments).active ||
        arguments.contains(QStringLiteral("--render-ui")))
        return QDir::tempPath() + QStringLiteral("/quelp-test-usage-") + QString::number(pid) +
               QStringLiteral("/usage-counts.json");
    return AppPaths::support() + QStringLiteral("/usage-counts.json");
}

const Settings::Key<QByteArray> &UsageMeter::trackerKeyFor(const QStringList &arguments) {
    return SelfTestRun::fromArguments(arguments).active ? Settings::usageWarningsTest
                                                        : Settings::usageWarnings;
}

QString UsageMeter::time(const QDateTime &date) {
    return UsageTime::shortText(date, QDateTime::currentDateTime());
}

void UsageMeter::setNotices(UsageNotices *notices) {
    m_notices = notices;
}

void UsageMeter::load() {
    UsageStore::Loaded loaded = m_store.load();
    m_records = std::move(loaded.records);
    m_loadResult = loaded.result.text();
    const UsageStore::LoadResult &result = loaded.result;
    if (result.kind == UsageStore::LoadResult::Kind::restored)
        Log::line(QStringLiteral("Quelp: usage counts file was ") + result.reason +
                  QStringLiteral("; restored from a backup"));
    else if (result.kind == UsageStore::LoadResult::Kind::lost)
        Log::line(QStringLiteral("Quelp: usage counts file was ") + result.reason +
                  QStringLiteral(" and there was no good backup"));
    m_fileUnreadable = result.kind == UsageStore::LoadResult::Kind::unreadable;
    if (m_fileUnreadable)
        Log::line(QStringLiteral("Quelp: can't read the usage counts file (%1); counting in "
                                 "memory and leaving the file as it is")
                      .arg(result.reason));
}

void UsageMeter::loadAlerts() {
    if (!m_prefs || !m_trackerKey)
        return;
    const QByteArray stored = m_prefs->get(*m_trackerKey);
    m_savedAlerts = stored;
    if (stored.isEmpty())
        return;
    if (const auto tracker = UsageAlertTracker::fromJson(stored))
        m_alerts = *tracker;
}

void UsageMeter::start() {
    if (m_timer)
        return;
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(clockIntervalMs);
    connect(m_timer.get(), &QTimer::timeout, this, &UsageMeter::tick);
    m_timer->start();
}

void UsageMeter::tick() {
    m_now = currentDate();
    emit nowChanged();
}

void UsageMeter::setRecords(Records records) {
    ++m_generation;
    m_records = std::move(records);
    noteChange(std::nullopt);
}

// Publishes a change of the records, now or with the turn's others; a counted service has its
// warnings checked then too.
void UsageMeter::noteChange(std::optional<UsageServiceID> service) {
    if (!m_publish) {
        emit recordsChanged();
        if (service)
            checkWarnings(*service);
        return;
    }
    if (service)
        m_unchecked.insert(*service);
    if (m_publish->isActive())
        return;
    const qint64 since = m_lastPublish.isValid() ? m_lastPublish.elapsed() : publishSpacingMs;
    m_publish->start(int(std::max<qint64>(0, publishSpacingMs - since)));
}

void UsageMeter::publish() {
    // Replies wait for the save under way, and the turn that takes it in must not wait for
    // this: it comes after them (for a while: a stream of them holds it back no longer).
    if (!m_publishAfterSaves)
        m_heldBack.start();
    if (!m_waiting.empty() && m_heldBack.elapsed() < maxHoldBackMs) {
        m_publishAfterSaves = true;
        return;
    }
    m_publishAfterSaves = false;
    m_lastPublish.start();
    emit recordsChanged();
    const QSet<UsageServiceID> unchecked = std::exchange(m_unchecked, {});
    for (const UsageServiceID service : allUsageServices)
        if (unchecked.contains(service))
            checkWarnings(service);
}

void UsageMeter::recordMessage(UsageServiceID service, const QDateTime &localOrUTC) {
    // Kept in UTC: every count over the records reads each date as an instant, which for a local
    // date means a time-zone lookup each time.
    const QDateTime at = localOrUTC.toUTC();
    // Changed in place: a copy of the whole history per count would cost what the history holds.
    UsageCounter::record(m_records[service], at, service);
    ++m_generation;
    save({service, at, std::nullopt});
    noteChange(service);
}

void UsageMeter::recordLimitHit(UsageServiceID service, LimitScope scope,
                                const QDateTime &localOrUTC) {
    const QDateTime at = localOrUTC.toUTC();
    ServiceUsageRecord record = m_records.value(service);
    const auto observation = UsageCounter::limitHit(record, at, service, scope);
    if (!observation)
        return; // the same limit event as the last one
    Records changed = m_records;
    changed.insert(service, record);
    setRecords(std::move(changed));
    save({service, at, scope});
    m_alerts.markReached(service, scope);
    saveAlerts();
    if (m_notices)
        m_notices->usageLimitReached(service, *observation, snapshot(service).windowResetsAt);
}

void UsageMeter::checkWarnings(UsageServiceID service) {
    const UsageSnapshot snap = snapshot(service);
    if (snap.limitShown)
        return; // already at the limit
    for (const LearnedLimit &learned : snap.learned) {
        const auto threshold = m_alerts.check(service, learned.scope, learned.fraction());
        if (threshold && m_notices)
            m_notices->usageWarning(service, learned, *threshold, snap.windowResetsAt);
    }
    saveAlerts();
}

void UsageMeter::save(const UsageStore::Change &change) {
    if (m_fileUnreadable)
        return; // never written over while it cannot be read
    if (!m_saver) {
        if (auto merged = m_store.record({change}, m_records); merged && *merged != m_records)
            setRecords(std::move(*merged));
        return;
    }
    m_pending.append(change);
    m_quiet.start();
    if (m_asked == m_done)
        startSave();
}

void UsageMeter::foldWhenQuiet() {
    if (m_asked == m_done && m_pending.isEmpty())
        startSave(true);
    else
        m_quiet.start();
}

void UsageMeter::startSave(bool fold) {
    const quint64 sequence = ++m_asked;
    const quint64 generation = m_generation;
    QPointer<UsageMeter> self(this);
    m_saver->start([self, store = m_store, records = m_records, changes = std::move(m_pending),
                    sequence, generation, fold]() mutable {
        std::optional<Records> merged;
        if (fold)
            merged = store.foldDue() ? std::optional(store.save(records)) : std::nullopt;
        else
            merged = store.record(changes, records, false);
        // Replies wait for this: it goes ahead of whatever else is queued.
        callUrgently(qApp, [self, sequence, generation, merged = std::move(merged)] {
            if (self)
                self->saved(sequence, generation, merged);
        });
    });
    m_pending.clear();
}

void UsageMeter::saved(quint64 sequence, quint64 generation, const std::optional<Records> &merged) {
    if (sequence <= m_done)
        return; // already taken in by waitForSaves
    m_done = sequence;
    // What the disk held and memory lacked comes in, unless the records changed meanwhile:
    // then the save that change asks for merges the disk again.
    if (merged && generation == m_generation && *merged != m_records)
        setRecords(*merged);
    finishSaves();
    if (!m_pending.isEmpty())
        startSave();
    if (m_publishAfterSaves)
        publish();
}

void UsageMeter::finishSaves() {
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto &[after, done] : waiting) {
        if (after <= m_done)
            done();
        else
            m_waiting.emplace_back(after, std::move(done));
    }
}

void UsageMeter::whenSaved(std::function<void()> done) {
    if (!m_pending.isEmpty()) {
        m_waiting.emplace_back(m_asked + 1, std::move(done)); // the next save takes them
        return;
    }
    if (m_asked <= m_done) {
        done();
        return;
    }
    m_waiting.emplace_back(m_asked, std::move(done));
}

void UsageMeter::waitForSaves() {
    if (!m_saver)
        return;
    m_saver->waitForDone();
    // The save under way is on disk; the changes that waited for it are saved here and now.
    if (!m_pending.isEmpty())
        m_store.record(std::exchange(m_pending, {}), m_records);
    m_done = ++m_asked;
    finishSaves();
}

void UsageMeter::saveAlerts() {
    if (!m_prefs || !m_trackerKey)
        return;
    // Most counted messages change no warning: the settings file is written only when the
    // tracker changed, not once per message.
    const QByteArray json = m_alerts.toJson();
    if (json == m_savedAlerts)
        return;
    m_prefs->set(*m_trackerKey, json);
    m_savedAlerts = json;
}

bool UsageMeter::reset() {
    waitForSaves(); // a save under way must not write the old counts after the reset
    // The file goes first: clearing the counts here before the store has a verified empty file
    // would show empty cards over counts that come back at the next start.
    if (!m_store.reset()) {
        Log::line(QStringLiteral(
            "Quelp: couldn't write the reset usage counts file; the old counts were kept"));
        return false;
    }
    setRecords({});
    m_alerts = UsageAlertTracker();
    saveAlerts();
    return true;
}

UsageSnapshot UsageMeter::snapshot(UsageServiceID service) const {
    const QDateTime current = currentDate();
    return UsageCounter::snapshot(m_records.value(service), std::max(m_now, current), service);
}

std::optional<std::pair<UsageServiceID, LearnedLimit>> UsageMeter::headline() const {
    std::optional<std::pair<UsageServiceID, LearnedLimit>> pick;
    for (const UsageServiceID service : allUsageServices) {
        const auto closest = snapshot(service).closest();
        if (!closest || closest->current <= 0)
            continue;
        if (!pick || closest->fraction() > pick->second.fraction())
            pick = std::pair{service, *closest};
    }
    return pick;
}

QVector<UsageServiceID> UsageMeter::activeServices() const {
    QVector<UsageServiceID> services;
    for (const UsageServiceID service : allUsageServices) {
        if (snapshot(service).weekCount > 0 || !m_records.value(service).observations.isEmpty())
            services.append(service);
    }
    return services;
}
