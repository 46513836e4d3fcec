#include "WimbleCore/alerts/ClaudeCodePauses.h"

ClaudeCodePauses::Action ClaudeCodePauses::stop(const QString &session,
                                                const ClaudeCodeActivity::StopDecision &decision) {
    if (decision.kind == ClaudeCodeActivity::StopDecision::Kind::finished) {
        paused_.remove(session);
        return Action::finishedAlert();
    }
    if (paused_.contains(session)) {
        return Action::nothing();
    }
    paused_.insert(session);
    return Action::stillWorkingNote(decision.summary);
}
