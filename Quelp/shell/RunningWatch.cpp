/*
 * Turns one stored time into a sign of life: start-up reads it to judge the gap since the last
 * run, then a repeating timer keeps overwriting it. The clock, the settings and the posting of the
 * notice all come in through the services.
 */
#include "Quelp/shell/RunningWatch.h"

#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/Settings.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/running/NotRunningNotice.h"

#include <QTimer>

RunningWatch &RunningWatch::shared() {
    return SharedInstance<RunningWatch>::get();
}

RunningWatch::RunningWatch(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.prefs && m_services.clock && m_services.selfTest &&
             m_services.onboardingDone && m_services.playful && m_services.startsAtLogin &&
             m_services.postNotice);
}

void RunningWatch::start() {
    if (m_services.selfTest())
        return;
    // Read before mark() below, which overwrites the stored time and would hide the gap.
    const std::optional<QDateTime> last = lastRunningAt();
    if (NotRunningNotice::shouldShow(last, m_services.clock(), m_services.onboardingDone()))
        notify(*last);
    mark();
    // A second start() checks and marks again but keeps the existing timer, so heartbeats never
    // double.
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(heartbeatMs);
    connect(m_timer, &QTimer::timeout, this, &RunningWatch::mark);
    m_timer->start();
}

void RunningWatch::mark() {
    // Checked on every beat too, so a self-test that begins after start() leaves the stored time
    // alone.
    if (m_services.selfTest())
        return;
    m_services.prefs->set(Settings::lastRunningAt, m_services.clock());
}

void RunningWatch::notify(const QDateTime &lastRun) {
    const bool playful = m_services.playful();
    const QString body =
        NotRunningNotice::body(lastRun, m_services.clock(), m_services.startsAtLogin(), playful,
                               m_services.zone, m_services.locale);
    m_services.postNotice(NotRunningNotice::title(playful), body, SettingsTab::general);
}

std::optional<QDateTime> RunningWatch::lastRunningAt() const {
    const QDateTime date = m_services.prefs->get(Settings::lastRunningAt);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
