#pragma once

#include "Quelp/settings/Settings.h"
#include "Quelp/usage/UsageRecording.h"
#include "WimbleCore/usage/UsageAlertTracker.h"
#include "WimbleCore/usage/UsageStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Prefs;
class UsageNotices;

// The app-side usage meter: holds the usage records of the three services, counts every message
// and limit-reached message the signal sources report, keeps the counts file up to date, warns
// on the way to a learned limit and raises the limit notice. Main thread only.
class UsageMeter : public QObject, public UsageRecording {
    Q_OBJECT

public:
    using Records = UsageStore::Records;

    // What a meter is built over; the composition root passes the program's own.
    struct Setup {
        QString recordsURL;     // the counts file
        Prefs *prefs = nullptr; // where the warning tracker is kept
        const Settings::Key<QByteArray> *trackerKey = &Settings::usageWarnings; // its key there
        UsageStore::Clock clock = UsageStore::systemClock;
        std::function<void()> cleanUp; // removes what earlier versions left behind
        // Saves run on a thread of their own, so that counting costs the caller no disk work;
        // whenSaved tells when they are on disk. While one save is under way the changes that
        // come meanwhile wait, and the next save makes them all durable at once. Off: each save
        // is done before the call that made it returns.
        bool saveInBackground = false;
        // What follows from a change (`recordsChanged`, the usage warnings) is worked out once
        // for all the changes of an event-loop turn, and at most every `publishSpacingMs`
        // while changes keep coming, so that a burst of counts costs one pass over the records
        // per turn, not one per count. Off: at once, within the call that changed them.
        bool publishOncePerTurn = false;
    };

    static constexpr int publishSpacingMs = 100;

    // The one meter of the process, as the composition root registered it.
    static UsageMeter &shared();
    // Loads the counts file and the warning tracker, and cleans up after earlier versions.
    explicit UsageMeter(Setup setup, QObject *parent = nullptr);
    ~UsageMeter() override;

    // The counts file for a command line and process id: usage-counts.json in the support
    // folder, or in a folder of its own in the temporary folder during a self-test or a
    // --render-ui run.
    static QString recordsURLFor(const QStringList &arguments, qint64 pid);
    // "usageWarnings", or "usageWarningsTest" during a self-test.
    static const Settings::Key<QByteArray> &trackerKeyFor(const QStringList &arguments);
    // The time alone for today, else the abbreviated weekday and the time.
    static QString time(const QDateTime &date);

    // Where the warnings and limit notices go (the alert pipeline); none drops them. A setter,
    // as the alert pipeline is built after the meter: it counts with it, and so does the mood
    // centre it is built over.
    void setNotices(UsageNotices *notices);

    // Starts the 60 s clock (once, at launch).
    void start();

    void recordMessage(UsageServiceID service, const QDateTime &at) override;
    void recordLimitHit(UsageServiceID service, LimitScope scope, const QDateTime &at) override;
    UsageSnapshot snapshot(UsageServiceID service) const override;
    QString timeText(const QDateTime &at) const override { return time(at); }
    std::optional<std::pair<UsageServiceID, LearnedLimit>> headline() const override;
    QVector<UsageServiceID> activeServices() const override;

    // Clears all counts and warnings. The reset counts file is written and verified first: when
    // that fails nothing is cleared (the counts stay, on disk and here) and the answer is false.
    bool reset();

    // Runs `done` on the main thread once every save asked for so far is on disk: at once when
    // none is under way.
    void whenSaved(std::function<void()> done) override;
    // Blocks until every change counted so far is saved.
    void waitForSaves();

    // Published state.
    const Records &records() const { return m_records; }
    QDateTime now() const { return m_now; }
    // How the counts file loaded: new, fine, restored("damaged"), lost("empty"), ...
    const QString &loadResult() const { return m_loadResult; }
    const UsageAlertTracker &alerts() const { return m_alerts; }
    const QTimer *timer() const { return m_timer.get(); }

signals:
    void recordsChanged();
    void nowChanged();

private:
    void load();
    void loadAlerts();
    void setRecords(Records records);
    void noteChange(std::optional<UsageServiceID> service);
    void publish();
    void save(const UsageStore::Change &change);
    void startSave(bool fold = false);
    void foldWhenQuiet();
    void finishSaves();
    void checkWarnings(UsageServiceID service);
    void saveAlerts();
    void tick();
    void saved(quint64 sequence, quint64 generation, const std::optional<Records> &merged);
    QDateTime currentDate() const { return m_clock(); }

    Records m_records;
    QDateTime m_now;
    UsageAlertTracker m_alerts;
    std::unique_ptr<QTimer> m_timer;
    UsageStore m_store;
    QString m_loadResult;
    bool m_fileUnreadable = false; // the counts file exists but cannot be read: not saved
    Prefs *m_prefs;
    const Settings::Key<QByteArray> *m_trackerKey;
    UsageStore::Clock m_clock;
    UsageNotices *m_notices = nullptr;
    QByteArray m_savedAlerts; // the tracker as the settings hold it

    // Background saving: one thread, at most one save under way; the changes counted meanwhile
    // wait in m_pending for the next one.
    std::unique_ptr<QThreadPool> m_saver;
    quint64 m_generation = 0; // bumped by every change of the records
    quint64 m_asked = 0;      // saves started
    quint64 m_done = 0;       // saves finished
    QList<UsageStore::Change> m_pending;
    // The journal is folded into the counts file once counting has been quiet for a while, so
    // that no reply waits for a whole save during a burst.
    QTimer m_quiet;
    // Publishing once per turn: the timer, when it last ran, and the services whose warnings
    // are still to be checked.
    std::unique_ptr<QTimer> m_publish;
    QElapsedTimer m_lastPublish;
    QSet<UsageServiceID> m_unchecked;
    bool m_publishAfterSaves = false; // held back until the replies waiting for a save are out
    QElapsedTimer m_heldBack;
    std::vector<std::pair<quint64, std::function<void()>>> m_waiting; // (save to wait for, done)
};
