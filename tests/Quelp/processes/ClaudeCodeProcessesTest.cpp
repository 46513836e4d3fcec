#include "Quelp/processes/ClaudeCodeProcesses.h"
#include "Quelp/platform/processes/FakeProcessTable.h"
#include "Quelp/platform/processes/ProcProcessTable.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString snapshot = QStringLiteral("/home/u/.claude/shell-snapshots/snapshot-bash-1.sh");

// A chain of `length` processes below init: pid 100 is the top (its parent is 1), each next one
// the child of the previous; the one at `claudeAt` (1-based from the bottom) runs Claude Code.
FakeProcessTable chain(int length, int claudeAt) {
    FakeProcessTable table;
    for (int i = 0; i < length; ++i) {
        const qint32 pid = 100 + i;
        const qint32 parent = i == 0 ? 1 : pid - 1;
        const int fromBottom = length - i;
        table.add(pid, parent,
                  fromBottom == claudeAt ? QStringList{"/usr/bin/claude", "--continue"}
                                         : QStringList{"/bin/sh", "-c", "step"});
    }
    return table;
}

// The literal's bytes, NULs included (without the terminating one).
template <qsizetype N> QByteArray bytes(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

} // namespace

TEST(ClaudeCodeProcesses, WalkUpToEightProcesses) {
    struct Case {
        int length, claudeAt;
        std::optional<qint32> found;
        qsizetype chainSize;
    };
    const Case cases[] = {
        {1, 1, 100, 0},          // the starting process is Claude Code itself
        {3, 2, 101, 1},          // its parent
        {8, 8, 100, 7},          // the 8th process of the walk
        {9, 9, std::nullopt, 0}, // the 9th is out of reach
        {9, 8, 101, 7},          {3, 0, std::nullopt, 0}, // no Claude Code; the walk stops at init
    };
    for (const Case &c : cases) {
        const FakeProcessTable table = chain(c.length, c.claudeAt);
        const ClaudeCodeProcesses processes(table);
        const qint32 bottom = 100 + c.length - 1;
        const auto found = processes.claudeProcess(bottom);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.length << "/" << c.claudeAt;
        if (found) {
            EXPECT_EQ(found->claude, *c.found);
            EXPECT_EQ(found->chain.size(), c.chainSize);
            EXPECT_TRUE(found->chain.contains(bottom) || c.chainSize == 0);
            EXPECT_FALSE(found->chain.contains(found->claude));
        }
    }
}

TEST(ClaudeCodeProcesses, WalkStopsAtInitAndAtVanishedProcesses) {
    FakeProcessTable table;
    const ClaudeCodeProcesses processes(table);
    EXPECT_EQ(processes.claudeProcess(1), std::nullopt);
    EXPECT_EQ(processes.claudeProcess(0), std::nullopt);
    EXPECT_EQ(processes.claudeProcess(-5), std::nullopt);
    EXPECT_EQ(table.reads, 0);

    table.add(300, 299, {"sh", "hook.sh"}); // its parent is gone
    EXPECT_EQ(processes.claudeProcess(300), std::nullopt);
    table.addRaw(301, 302, std::nullopt); // arguments unreadable: examined, then passed
    table.add(302, 1, {"claude"});
    EXPECT_EQ(processes.claudeProcess(301), (ClaudeCodeProcesses::ClaudeProcess{302, {301}}));
}

TEST(ClaudeCodeProcesses, CommandLines) {
    struct Case {
        std::optional<QByteArray> block;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {bytes("/usr/bin/node\0/opt/cli.js\0--resume\0"), "/usr/bin/node /opt/cli.js --resume"},
        {QByteArray(), ""},                          // no arguments at all: empty, not none
        {bytes("claude\0\0\0\0\0\0"), "claude"},     // a rewritten title padded with NULs
        {bytes("sh\0-c\0echo hi"), "sh -c echo hi"}, // last argument kept without its NUL
        {bytes("a\0\0b\0"), "a  b"},                 // an empty argument in the middle
        {bytes("caf\xC3\xA9\0bad\xFF\0"), QString::fromUtf8("café bad\uFFFD")},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        FakeProcessTable table;
        table.addRaw(50, 1, c.block);
        EXPECT_EQ(ClaudeCodeProcesses(table).commandLine(50), c.line)
            << (c.block ? c.block->toStdString() : "<unreadable>");
    }
}

TEST(ClaudeCodeProcesses, BackgroundShellsAmongTheChildren) {
    FakeProcessTable table;
    table.add(10, 1, {"claude"});
    table.add(11, 10, {"/bin/bash", "-c", "source " + snapshot + " && npm test"});
    table.add(12, 10, {"/bin/bash", "-c", "npm run build"});
    table.add(13, 10, {"/bin/sh", "/tmp/quelp-hook.sh", snapshot}); // excluded: on the hook's way
    table.addRaw(14, 10, std::nullopt);                             // ended before it was read
    table.add(15, 99, {"/bin/bash", "-c", "source " + snapshot});   // somebody else's child
    table.add(16, 10, {"/bin/bash", "/HOME/.Claude/shell-snapshots/x.sh"});
    table.add(17, 10, {"zsh", "-c", "x" + snapshot});
    const ClaudeCodeProcesses processes(table);
    EXPECT_EQ(processes.childPids(10), (QList<qint32>{11, 12, 13, 14, 16, 17}));
    EXPECT_EQ(processes.backgroundShells(10, {13}), (QList<qint32>{11, 17}));
    EXPECT_TRUE(processes.backgroundShells(11, {}).isEmpty());
    EXPECT_TRUE(processes.childPids(4242).isEmpty());
}

TEST(ProcProcessTable, OwnersFromStatusAndLoginSession) {
    const QByteArray status = "Name:\tbash\nUmask:\t0022\nUid:\t1000\t0\t0\t0\nGid:\t1000\n";
    EXPECT_EQ(ProcProcessTable::parseOwner(status, QByteArray("3")), (ProcessOwner{1000, 3}));
    EXPECT_EQ(ProcProcessTable::parseOwner(status, QByteArray("4294967295")),
              (ProcessOwner{1000, std::nullopt}));
    EXPECT_EQ(ProcProcessTable::parseOwner(status, std::nullopt),
              (ProcessOwner{1000, std::nullopt}));
    EXPECT_EQ(ProcProcessTable::parseOwner("Name:\tx\n", QByteArray("3")), std::nullopt);
    // This process, read from the real table, is the user's own.
    const auto self = ProcProcessTable().owner(static_cast<qint32>(getpid()));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->uid, getuid());
}

TEST(ProcProcessTable, StatLinesAndTerminals) {
    const auto record = ProcProcessTable::parseStat(
        "4242 (we(ird) name) S 4000 4242 4000 34818 4242 4194560 100 0 0 0\n");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pid, 4242);
    EXPECT_EQ(record->parentPid, 4000);
    EXPECT_EQ(record->terminal, "/dev/pts/2"); // 34818 = major 136, minor 2
    EXPECT_EQ(ProcProcessTable::parseStat("garbage"), std::nullopt);
    EXPECT_EQ(ProcProcessTable::parseStat("12 (x) S"), std::nullopt);

    struct Case {
        qint64 ttyNr;
        std::optional<QString> path;
    };
    const Case cases[] = {
        {0, std::nullopt},
        {(136 << 8) | 0, "/dev/pts/0"},
        {(137 << 8) | 5, "/dev/pts/261"},
        {(136 << 8) | (300 & 0xff) | ((300 & 0xfff00) << 12), "/dev/pts/300"},
        {(4 << 8) | 2, "/dev/tty2"},
        {(4 << 8) | 65, "/dev/ttyS1"},
        {(5 << 8) | 1, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ProcProcessTable::terminalPath(c.ttyNr), c.path) << c.ttyNr;
    }
}

// The real /proc: this test process, and a stand-in "claude" (a link to /bin/sh) that starts a
// background shell from a shell snapshot and an ordinary child.
TEST(ProcProcessTable, RealProcessTree) {
    const ProcProcessTable table;
    const ClaudeCodeProcesses processes(table);
    const qint32 self = static_cast<qint32>(::getpid());
    EXPECT_EQ(processes.parentPid(self), static_cast<qint32>(::getppid()));
    const std::optional<QString> line = processes.commandLine(self);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains("test_processes")) << line->toStdString();
    EXPECT_EQ(processes.commandLine(0), std::nullopt);

    const QString home = TestEnv::home();
    ASSERT_TRUE(QDir(home).mkpath("bin"));
    ASSERT_TRUE(QDir(home).mkpath(".claude/shell-snapshots"));
    const QString claudePath = home + "/bin/claude";
    ASSERT_TRUE(QFile::link("/bin/sh", claudePath));
    const QString snap = home + "/.claude/shell-snapshots/snapshot-sh-1.sh";
    QFile snapFile(snap);
    ASSERT_TRUE(snapFile.open(QIODevice::WriteOnly));
    snapFile.write(": snapshot\n");
    snapFile.close();

    QProcess claude;
    claude.start(claudePath,
                 {"-c", "sh -c \". '" + snap + "'; sleep 60; true\" & sleep 60 & wait"});
    ASSERT_TRUE(claude.waitForStarted());
    const qint32 claudePid = static_cast<qint32>(claude.processId());
    ASSERT_TRUE(TestEnv::waitFor([&] { return processes.childPids(claudePid).size() == 2; }));
    const QList<qint32> children = processes.childPids(claudePid);

    qint32 plainChild = 0;
    for (qint32 child : children) {
        if (!processes.commandLine(child).value_or("").contains("shell-snapshots")) {
            plainChild = child;
        }
    }
    ASSERT_NE(plainChild, 0);
    const auto found = processes.claudeProcess(plainChild);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->claude, claudePid);
    EXPECT_EQ(found->chain, QSet<qint32>{plainChild});
    const QList<qint32> shells = processes.backgroundShells(claudePid, found->chain);
    ASSERT_EQ(shells.size(), 1);
    EXPECT_NE(shells[0], plainChild);
    // This test's process is not Claude Code, and neither is any ancestor of it.
    EXPECT_EQ(processes.claudeProcess(self), std::nullopt);

    for (qint32 child : children) {
        ::kill(child, SIGTERM);
    }
    // The snapshot shell's own sleep is its child; end it too.
    for (qint32 grandchild : processes.childPids(shells[0])) {
        ::kill(grandchild, SIGTERM);
    }
    EXPECT_TRUE(claude.waitForFinished(10000));
}
