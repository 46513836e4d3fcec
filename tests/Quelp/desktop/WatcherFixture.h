#pragma once

// The desktop watcher over stand-ins: an in-memory accessibility tree, process table and
// window list, the real alert centre and mood centre of AlertCenterRig (recording notifier,
// settings in a temporary file, a clock the test moves), and a fake usage meter.
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"
#include "Quelp/platform/processes/FakeProcessTable.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "Quelp/usage/UsageRecording.h"
#include "tests/support/AlertCenterRig.h"
#include "tests/support/TestEnv.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

struct CountingUsage : UsageRecording {
    void recordMessage(UsageServiceID service, const QDateTime &) override {
        messages.append(service);
    }
    void recordLimitHit(UsageServiceID service, LimitScope scope, const QDateTime &) override {
        limits.append({service, scope});
    }
    UsageSnapshot snapshot(UsageServiceID service) const override {
        UsageSnapshot s;
        s.service = service;
        return s;
    }
    QList<UsageServiceID> messages;
    QList<std::pair<UsageServiceID, LimitScope>> limits;
};

class WatcherTest : public ::testing::Test, protected AlertCenterRig {
protected:
    static constexpr qint32 chatgptPid = 700;
    static constexpr qint32 claudePid = 800;

    void SetUp() override {
        TestEnv::resetHome();
        // A Friday at noon, local time: outside the default quiet hours.
        now = QDateTime(QDate(2025, 1, 31), QTime(12, 0), Qt::LocalTime);
        standardSampleMs = 0;
        buildAlertCenter();
        makeWatcher();
    }

    void makeWatcher() {
        watcher.reset();
        DesktopWatcher::Services services;
        services.tree = &tree;
        services.processes = &processes;
        services.moods = moods.get();
        services.alerts = center.get();
        services.usage = &usage;
        services.enabled = [this] { return enabled; };
        services.clock = [this] { return now; };
        services.limits = limits;
        services.scanClock = scanClock;
        services.windows = &windows;
        services.tickMs = tickMs;
        services.sleepingPollMs = sleepingPollMs;
        watcher = std::make_unique<DesktopWatcher>(std::move(services));
    }

    // A running app process as /proc lists it, and its window in the tree.
    AxElement launch(qint32 pid, const QString &program, const QString &title) {
        processes.add(pid, 1, {QStringLiteral("/opt/app/") + program});
        const AxElement app = tree.addApplication(pid);
        return tree.add(app, FakeAccessibilityTree::window(title));
    }
    AxElement launchChatGPT(qint32 pid = chatgptPid) {
        return launch(pid, QStringLiteral("chatgpt"), QStringLiteral("Trip plans | ChatGPT"));
    }
    void quit(qint32 pid) {
        processes = FakeProcessTable();
        tree.removeApplication(pid);
    }

    // One tick and, when it started a pass, its handled results; then a second passes.
    void tick() {
        QSignalSpy handled(watcher.get(), &DesktopWatcher::passHandled);
        watcher->tick();
        if (watcher->scanning()) {
            EXPECT_TRUE(handled.wait(5000));
        }
        now = now.addSecs(1);
    }

    QStringList postedTitles() const {
        QStringList titles;
        for (const auto &request : notifier.posted)
            titles.append(request.title);
        return titles;
    }

    FakeAccessibilityTree tree;
    FakeProcessTable processes;
    FakeWindows windows; // only a started watcher follows it
    int tickMs = 1000;
    int sleepingPollMs = 5000;
    CountingUsage usage;
    DesktopScan::Limits limits;
    std::function<qint64()> scanClock; // the walks' milliseconds; default: the real ones
    bool enabled = true;
    std::unique_ptr<DesktopWatcher> watcher;
};
