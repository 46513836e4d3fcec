#pragma once

#include "WimbleCore/usage/LearnedLimit.h"
#include "WimbleCore/usage/LimitScope.h"
#include "WimbleCore/usage/UsageServiceID.h"
#include "WimbleCore/usage/UsageSnapshot.h"
#include "WimbleCore/usage/UsageTime.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

// What the alert pipeline and the mood centre call of the usage meter: counting messages and
// limit-reached messages, a service's snapshot and the texts the usage notices use. The usage
// meter implements it; everything runs on the main thread.
class UsageRecording {
public:
    virtual ~UsageRecording() = default;

    // Counts one message sent to `service` at `at`; may post a usage warning.
    virtual void recordMessage(UsageServiceID service, const QDateTime &at) = 0;

    // Records a limit-reached observation; a new one posts the limit-reached notice.
    virtual void recordLimitHit(UsageServiceID service, LimitScope scope, const QDateTime &at) = 0;

    // The service's counts at the later of the meter's clock and now.
    virtual UsageSnapshot snapshot(UsageServiceID service) const = 0;

    // A short time text: the time alone for today, else the abbreviated weekday and the time.
    virtual QString timeText(const QDateTime &at) const {
        return UsageTime::shortText(at, QDateTime::currentDateTime());
    }

    // The service whose closest learned limit is nearest to being reached, with that limit.
    virtual std::optional<std::pair<UsageServiceID, LearnedLimit>> headline() const { return {}; }

    // The services with a message in the last 7 days or any limit observation on record.
    virtual QVector<UsageServiceID> activeServices() const { return {}; }

    // Runs `done` once every count made so far is on disk (at once when nothing is pending).
    virtual void whenSaved(std::function<void()> done) { done(); }
};
