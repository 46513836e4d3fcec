#pragma once

#include "WimbleCore/usage/LearnedLimit.h"
#include "WimbleCore/usage/LimitObservation.h"
#include "WimbleCore/usage/UsageServiceID.h"

#include <QDateTime>
#include <optional>

// What the usage meter raises through the alert pipeline: a warning on the way to a learned
// limit, and the notice that a service says the limit is reached. Both go to this Mac and the
// phone; the implementation words them. Called on the main thread.
class UsageNotices {
public:
    virtual ~UsageNotices() = default;

    // `threshold` is the percentage of the learned limit just crossed (80 or 95); `resetsAt`
    // the end of the service's current window, when one is open.
    virtual void usageWarning(UsageServiceID service, const LearnedLimit &learned, int threshold,
                              const std::optional<QDateTime> &resetsAt) = 0;

    // `observation` is the limit event just recorded, with the counts at that moment.
    virtual void usageLimitReached(UsageServiceID service, const LimitObservation &observation,
                                   const std::optional<QDateTime> &resetsAt) = 0;
};
