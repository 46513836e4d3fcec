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
    : QObject(parent), services_(std::move(services)) {
    Q_ASSERT(services_.prefs && services_.clock && services_.selfTest && services_.onboardingDone &&
             services_.playful && services_.startsAtLogin && services_.postNotice);
}

void RunningWatch::start() {
    if (services_.selfTest())
        return;
    const std::optional<QDateTime> last = lastRunningAt();
    if (NotRunningNotice::shouldShow(last, services_.clock(), services_.onboardingDone()))
        notify(*last);
    mark();
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(heartbeatMs);
    connect(timer_, &QTimer::timeout, this, &RunningWatch::mark);
    timer_->start();
}

void RunningWatch::mark() {
    if (services_.selfTest())
        return;
    services_.prefs->set(Settings::lastRunningAt, services_.clock());
}

void RunningWatch::notify(const QDateTime &lastRun) {
    const bool playful = services_.playful();
    const QString body =
        NotRunningNotice::body(lastRun, services_.clock(), services_.startsAtLogin(), playful,
                               services_.zone, services_.locale);
    services_.postNotice(NotRunningNotice::title(playful), body, SettingsTab::general);
}

std::optional<QDateTime> RunningWatch::lastRunningAt() const {
    const QDateTime date = services_.prefs->get(Settings::lastRunningAt);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
