#include "Quelp/shell/RunningWatch.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/platform/autostart/LoginItem.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SelfTestRun.h"
#include "WimbleCore/running/NotRunningNotice.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

RunningWatch::Services withDefaults(RunningWatch::Services s) {
    if (!s.prefs)
        s.prefs = &Prefs::shared();
    if (!s.clock)
        s.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!s.selfTest)
        s.selfTest = [] { return SelfTestRun::active(); };
    if (!s.onboardingDone)
        s.onboardingDone = [] { return Prefs::shared().onboardingDone(); };
    if (!s.playful)
        s.playful = [] { return Prefs::shared().playful(); };
    if (!s.startsAtLogin)
        s.startsAtLogin = [] { return LoginItem::enabled(); };
    if (!s.postNotice)
        s.postNotice = [](const QString &title, const QString &body, SettingsTab tab) {
            AlertCenter::shared().postNotice(title, body, tab);
        };
    return s;
}

} // namespace

RunningWatch &RunningWatch::shared() {
    static RunningWatch *instance = new RunningWatch({}, QCoreApplication::instance());
    return *instance;
}

RunningWatch::RunningWatch(Services services, QObject *parent)
    : QObject(parent), services_(withDefaults(std::move(services))) {}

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
