#pragma once

#include "WimbleCore/alerts/ClaudeCodeActivity.h"

#include <QSet>
#include <QString>

// Per Claude Code session, remembers that the still-working note was posted, so that it comes
// once per pause: the first Stop with work running gives the note, later ones nothing, and the
// next Stop with nothing running gives the finished alert. Memory only.
class ClaudeCodePauses {
public:
    struct Action {
        enum class Kind { stillWorkingNote, finishedAlert, nothing };
        Kind kind = Kind::nothing;
        QString summary; // only for stillWorkingNote

        static Action stillWorkingNote(const QString &summary) {
            return {Kind::stillWorkingNote, summary};
        }
        static Action finishedAlert() { return {Kind::finishedAlert, {}}; }
        static Action nothing() { return {}; }
        bool operator==(const Action &) const = default;
    };

    // `session` is Claude Code's "session_id", unchanged.
    Action stop(const QString &session, const ClaudeCodeActivity::StopDecision &decision);

    bool operator==(const ClaudeCodePauses &) const = default;

private:
    QSet<QString> m_paused;
};
