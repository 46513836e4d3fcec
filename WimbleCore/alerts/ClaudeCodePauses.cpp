/*
 * Filters repeated Stop verdicts through one set of sessions: an id enters with the first
 * still-working verdict and leaves with the finished one, which re-arms the note.
 */
#include "WimbleCore/alerts/ClaudeCodePauses.h"

ClaudeCodePauses::Action ClaudeCodePauses::stop(const QString &session,
                                                const ClaudeCodeActivity::StopDecision &decision) {
    if (decision.kind == ClaudeCodeActivity::StopDecision::Kind::finished) {
        m_paused.remove(session);
        return Action::finishedAlert();
    }
    if (m_paused.contains(session)) {
        return Action::nothing();
    }
    m_paused.insert(session);
    return Action::stillWorkingNote(decision.summary);
}
