/*
 * Checks how a Claude Code Stop is judged finished or still working, and how such verdicts become
 * at most one note per pause. A JSON payload is parsed into a hook, background() counts its tasks,
 * and decide() uses those or a process count to reach a StopDecision. ClaudeCodePauses then turns
 * successive decisions into actions and remembers each session between calls, so the order of
 * calls in its test matters. The checks that recognise Claude Code and its shells by command line
 * stand on their own.
 */
#include "WimbleCore/alerts/ClaudeCodePauses.h"

#include "tests/support/TestEnv.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using ClaudeCodeActivity::Background;
using ClaudeCodeActivity::StopDecision;

namespace {

ClaudeCodeHook payload(const char *text) {
    return ClaudeCodeHook::fromJson(QJsonDocument::fromJson(text).object());
}

} // namespace

TEST(ClaudeCodeActivity, BackgroundTasksOfAStopPayload) {
    struct Case {
        const char *payload;
        std::optional<Background> background;
    };
    // A missing key or a value that isn't an array gives nullopt, but an empty array gives {0, 0};
    // decide() relies on that difference. Counts are shells, then others. In the mixed row both
    // spellings of shell count, an agent, an empty object and an empty type are others, and 5 and
    // "x" are ignored because they aren't objects. An ended status removes a task in any letter
    // case, while pending does not: one of the nine entries is left.
    const Case cases[] = {
        {R"({"session_id": "s"})", std::nullopt},
        {R"({"background_tasks": "2 shells"})", std::nullopt},
        {R"({"background_tasks": 3})", std::nullopt},
        {R"({"background_tasks": {"type": "shell"}})", std::nullopt},
        {R"({"background_tasks": []})", Background{0, 0}},
        {R"({"background_tasks": [{"type": "shell", "status": "running"},
                                  {"type": "SHELL"}, {"type": "agent"}, {}, 5, "x",
                                  {"type": "", "status": 1}]})",
         Background{2, 3}},
        {R"({"background_tasks": [{"type": "shell", "status": "COMPLETED"},
                                  {"type": "shell", "status": "Failed"},
                                  {"status": "killed"}, {"status": "stopped"},
                                  {"status": "cancelled"}, {"status": "canceled"},
                                  {"status": "error"}, {"status": "done"},
                                  {"type": "shell", "status": "pending"}]})",
         Background{1, 0}},
        {R"({"background_tasks": [{"type": 7}, {"type": "shells"}]})", Background{0, 2}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClaudeCodeActivity::background(payload(c.payload)), c.background) << c.payload;
    }
}

TEST(ClaudeCodeActivity, Summaries) {
    struct Case {
        qint64 shells, other;
        const char *text;
    };
    // Tasks that aren't shells are "background" tasks when alone and "other" tasks after shells.
    // Each count picks its own singular or plural.
    const Case cases[] = {
        {1, 0, "1 shell still running"},
        {3, 0, "3 shells still running"},
        {0, 1, "1 background task still running"},
        {0, 4, "4 background tasks still running"},
        {2, 1, "2 shells and 1 other task still running"},
        {1, 2, "1 shell and 2 other tasks still running"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClaudeCodeActivity::summary({c.shells, c.other}), c.text);
    }
}

TEST(ClaudeCodeActivity, StopDecisions) {
    struct Case {
        const char *payload;
        std::optional<qint64> processShells;
        StopDecision decision;
    };
    // The payload's task list outranks the process count: an empty list means finished despite 3
    // processes, and one agent stays one background task despite 5. The count is used only where
    // there is no usable list. With neither, the Stop counts as finished, so its alert still goes
    // out.
    const Case cases[] = {
        {R"({"background_tasks": []})", 3, StopDecision::finished()},
        {"{}", 3, StopDecision::stillWorking("3 shells still running")},
        {"{}", 0, StopDecision::finished()},
        {"{}", std::nullopt, StopDecision::finished()},
        {R"({"background_tasks": "x"})", 1, StopDecision::stillWorking("1 shell still running")},
        {R"({"background_tasks": [{"type": "agent"}]})", 5,
         StopDecision::stillWorking("1 background task still running")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClaudeCodeActivity::decide(payload(c.payload), c.processShells), c.decision)
            << c.payload;
    }
}

TEST(ClaudeCodeActivity, RecognisesClaudeCodeAndItsShells) {
    struct Case {
        const char *command;
        bool claude;
    };
    // What counts is the program being run: its file name, after leading spaces and with or
    // without .exe, or the claude-code package path given to node. A longer name, a directory
    // called claude, or claude as an argument to bash does not match.
    const Case cases[] = {
        {"claude", true},
        {"/usr/local/bin/claude --resume abc", true},
        {"  claude.exe  -p", true},
        {"node /usr/lib/node_modules/@anthropic-ai/claude-code/cli.js", true},
        {"claudette", false},
        {"/opt/claude/bin/node server.js", false},
        {"", false},
        {"bash -c claude", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClaudeCodeActivity::isClaudeCode(c.command), c.claude) << c.command;
    }
    EXPECT_TRUE(ClaudeCodeActivity::isBackgroundShell(
        "/bin/zsh -c source /home/u/.claude/shell-snapshots/snapshot-zsh-1.sh && npm test"));
    // Running zsh with -c is not enough; the mark of a background shell is the
    // .claude/shell-snapshots path, and the next line shows that its case matters.
    EXPECT_FALSE(ClaudeCodeActivity::isBackgroundShell("/bin/zsh -c npm test"));
    EXPECT_FALSE(ClaudeCodeActivity::isBackgroundShell("/home/u/.Claude/shell-snapshots/x"));
}

TEST(ClaudeCodePauses, OneNotePerPause) {
    using Action = ClaudeCodePauses::Action;
    ClaudeCodePauses pauses;
    const auto working = [](const char *summary) { return StopDecision::stillWorking(summary); };
    // A session that never paused still gets its finished alert.
    EXPECT_EQ(pauses.stop("b", StopDecision::finished()), Action::finishedAlert());
    EXPECT_EQ(pauses.stop("a", working("2 shells still running")),
              Action::stillWorkingNote("2 shells still running"));
    // Still the same pause, so the changed count, from two shells to one, earns no second note.
    EXPECT_EQ(pauses.stop("a", working("1 shell still running")), Action::nothing());
    // Another session pauses on its own.
    EXPECT_EQ(pauses.stop("b", working("1 shell still running")),
              Action::stillWorkingNote("1 shell still running"));
    // Finishing ends the pause of a, so its next busy Stop opens a new one and gives a note again.
    // Session b has not finished since its own note, and so stays silent.
    EXPECT_EQ(pauses.stop("a", StopDecision::finished()), Action::finishedAlert());
    EXPECT_EQ(pauses.stop("a", working("1 shell still running")),
              Action::stillWorkingNote("1 shell still running"));
    EXPECT_EQ(pauses.stop("b", working("1 shell still running")), Action::nothing());
}
