#include "Quelp/shell/RunningWatch.h"

#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SelfTestRun.h"

#include <QCoreApplication>
#include <QDateTime>

RunningWatch &RunningWatch::shared() {
    static RunningWatch *instance = new RunningWatch(QCoreApplication::instance());
    return *instance;
}

void RunningWatch::mark() {
    if (SelfTestRun::active())
        return;
    QSettings &store = Prefs::store();
    store.setValue(QStringLiteral("lastRunningAt"), QDateTime::currentDateTimeUtc());
    store.sync();
}
