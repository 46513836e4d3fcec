/*
 * Counts the work a Stop leaves running and turns the counts into a verdict with ready-made
 * wording. background() sorts the hook's task list into shells and other tasks, decide() falls
 * back to the process count when there is no list, and summary() words whatever is left. Two
 * separate tests on command lines recognise Claude Code itself and its background shells. Nothing
 * is remembered between calls.
 */
#include "WimbleCore/alerts/ClaudeCodeActivity.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ClaudeCodeActivity {

namespace {

QString plural(qint64 count, const char *one, const char *many) {
    return QString::number(count) + u' ' + QString::fromUtf8(count == 1 ? one : many);
}

} // namespace

const QSet<QString> &endedStatuses() {
    // Entries must be lower case, because background() lowers a task's status before looking it up
    // here.
    static const QSet<QString> statuses{"completed", "done",      "failed",   "killed",
                                        "stopped",   "cancelled", "canceled", "error"};
    return statuses;
}

std::optional<Background> background(const ClaudeCodeHook &stop) {
    // No list and an empty list must stay distinct: the first lets decide() use the process count,
    // the second means nothing is running.
    if (!stop.backgroundTasks) {
        return std::nullopt;
    }
    Background result;
    for (const QJsonValue &element : *stop.backgroundTasks) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject task = element.toObject();
        const QJsonValue status = task.value(QLatin1String("status"));
        // A missing or non-text status counts as running, and so does any word outside
        // endedStatuses(), so doubt delays the finished verdict rather than giving it early.
        const QString statusText =
            status.isString() ? status.toString().toLower() : QStringLiteral("running");
        if (endedStatuses().contains(statusText)) {
            continue;
        }
        const QJsonValue type = task.value(QLatin1String("type"));
        if (type.isString() && type.toString().toLower() == QLatin1String("shell")) {
            ++result.shells;
        } else {
            ++result.other;
        }
    }
    return result;
}

QString summary(const Background &background) {
    const QString tail = QStringLiteral(" still running");
    // With both counts zero this would read "0 shells still running"; decide() avoids that by
    // checking the total first.
    if (background.other == 0) {
        return plural(background.shells, "shell", "shells") + tail;
    }
    if (background.shells == 0) {
        return plural(background.other, "background task", "background tasks") + tail;
    }
    return plural(background.shells, "shell", "shells") + QStringLiteral(" and ") +
           plural(background.other, "other task", "other tasks") + tail;
}

StopDecision decide(const ClaudeCodeHook &stop, std::optional<qint64> processShells) {
    const std::optional<Background> listed = background(stop);
    // Process shells all go under shells, and an unknown count becomes zero. With processShells at
    // 2, no list gives "2 shells still running", while an empty list gives finished.
    const Background running = listed ? *listed : Background{processShells.value_or(0), 0};
    if (running.total() > 0) {
        return StopDecision::stillWorking(summary(running));
    }
    return StopDecision::finished();
}

bool isClaudeCode(const QString &command) {
    const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
    const QString first = words.value(0);
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole word; "/usr/bin/claude
    // --resume" yields "claude". An empty command yields an empty word and matches nothing here.
    const QString program = first.mid(first.lastIndexOf(u'/') + 1);
    if (program == QLatin1String("claude") || program == QLatin1String("claude.exe")) {
        return true;
    }
    return command.contains(QLatin1String("/@anthropic-ai/claude-code/"));
}

bool isBackgroundShell(const QString &command) {
    return command.contains(QLatin1String("/.claude/shell-snapshots/"));
}

} // namespace ClaudeCodeActivity
