/*
 * Keeps the state of one reply between samples, so the samples must arrive in time order for the
 * measured length to make sense.
 */
#include "WimbleCore/desktop/ReplyTracker.h"

QList<ReplyTracker::Event> ReplyTracker::sample(bool writing, bool approvalVisible,
                                                const QDateTime &at) {
    QList<Event> events;
    if (writing) {
        if (!m_writing) {
            m_writing = true;
            m_startedAt = at;
            events << Event::started;
        }
        // Writing resumed before the limit starts the quiet count afresh: with a limit of 2,
        // quiet, writing, quiet does not end the reply.
        m_quiet = 0;
    } else if (m_writing) {
        ++m_quiet;
        if (m_quiet >= quietSamplesNeeded) {
            m_writing = false;
            m_quiet = 0;
            const double elapsed =
                m_startedAt ? static_cast<double>(m_startedAt->msecsTo(at)) / 1000.0 : 0.0;
            // A reply ended by an approval request is not reported as done.
            if (elapsed >= minimumWritingSeconds && !approvalVisible) {
                events << Event::done;
            }
        }
    }
    if (approvalVisible && !m_approvalShown) {
        events << Event::needsYou;
    }
    // Remembered even when false, so a request that disappears and returns is reported again.
    m_approvalShown = approvalVisible;
    return events;
}
