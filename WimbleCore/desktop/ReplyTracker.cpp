#include "WimbleCore/desktop/ReplyTracker.h"

QList<ReplyTracker::Event> ReplyTracker::sample(bool writing, bool approvalVisible,
                                                const QDateTime &at) {
    QList<Event> events;
    if (writing) {
        if (!writing_) {
            writing_ = true;
            startedAt_ = at;
            events << Event::started;
        }
        quiet_ = 0;
    } else if (writing_) {
        ++quiet_;
        if (quiet_ >= quietSamplesNeeded) {
            writing_ = false;
            quiet_ = 0;
            const double elapsed =
                startedAt_ ? static_cast<double>(startedAt_->msecsTo(at)) / 1000.0 : 0.0;
            // A reply ended by an approval request is not reported as done.
            if (elapsed >= minimumWritingSeconds && !approvalVisible) {
                events << Event::done;
            }
        }
    }
    if (approvalVisible && !approvalShown_) {
        events << Event::needsYou;
    }
    approvalShown_ = approvalVisible;
    return events;
}
