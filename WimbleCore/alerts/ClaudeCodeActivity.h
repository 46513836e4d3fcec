#pragma once

#include "WimbleCore/alerts/AlertSignals.h"

#include <QSet>
#include <QString>
#include <optional>

// Whether Claude Code is really finished when it stops: the background tasks of a Stop hook's
// payload (or, when it lists none, the count of background shells found in the process table)
// decide between "still working" and "finished". Also recognises Claude Code's own process
// and its background shells by their command lines. Makes no system calls.
namespace ClaudeCodeActivity {

struct Background {
    qint64 shells = 0; // background shell commands still running
    qint64 other = 0;  // other background tasks still running
    qint64 total() const { return shells + other; }
    bool operator==(const Background &) const = default;
};

struct StopDecision {
    enum class Kind { stillWorking, finished };
    Kind kind = Kind::finished;
    QString summary; // only for stillWorking

    static StopDecision stillWorking(const QString &summary) {
        return {Kind::stillWorking, summary};
    }
    static StopDecision finished() { return {}; }
    bool operator==(const StopDecision &) const = default;
};

// Task statuses (lower case) that mean a task is over.
const QSet<QString> &endedStatuses();

// The running tasks of "background_tasks"; none when the hook has no task list.
std::optional<Background> background(const ClaudeCodeHook &stop);

// "2 shells and 1 other task still running", "1 background task still running", ...
QString summary(const Background &background);

// A task list in the payload, even an empty one, wins over the process count.
StopDecision decide(const ClaudeCodeHook &stop, std::optional<qint64> processShells);

// The first word's last path component is "claude" or "claude.exe", or the command line
// holds the package path "/@anthropic-ai/claude-code/".
bool isClaudeCode(const QString &command);

// Claude Code runs its background shells from its shell snapshots.
bool isBackgroundShell(const QString &command);

} // namespace ClaudeCodeActivity
