#pragma once

// The focuser over stand-ins: recorded windows and applications, an in-memory process table, a
// front application the test sets, a settings window that records its pages, and delayed jobs
// that the test runs when it wants to.
#include "Quelp/focus/Focuser.h"
#include "Quelp/focus/SettingsWindow.h"
#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/processes/FakeProcessTable.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>

struct RecordingSettings : SettingsWindow {
    void openSettings(std::optional<SettingsTab> tab) override {
        opened.append(tab);
        visible = true;
    }
    bool settingsVisible() const override { return visible; }
    QList<std::optional<SettingsTab>> opened;
    bool visible = false;
};

// The front application follows the active window, as on a desktop.
struct WindowsFrontApp : FrontApp {
    explicit WindowsFrontApp(const FakeWindows &w) : windows(w) {}
    std::optional<FrontAppInfo> front() const override {
        for (const ClientWindow &window : windows.windows)
            if (windows.active && window.id == *windows.active)
                return FrontAppInfo{AppIdentifiers::forProgram(window.executable, window.wmClasses),
                                    window.pid, window.executable};
        return std::nullopt;
    }
    const FakeWindows &windows;
};

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Focuser::Services services;
        services.windows = &windows;
        services.launcher = &launcher;
        services.processes = &processes;
        services.frontApp = &front;
        services.settings = &settings;
        services.safariTab = [this](qint64 tab, qint64 window) {
            safariTabs.append({tab, window});
        };
        services.browserTab = [this](qint64 tab, qint64 window, const QString &browser) {
            browserTabs.append({tab, window, browser});
        };
        services.clickResult = [this](const QVariantMap &result) { clicks.append(result); };
        services.clock = [] {
            return QDateTime(QDate(2025, 1, 31), QTime(17, 4, 9, 500), Qt::UTC);
        };
        services.later = [this](int delayMs, std::function<void()> job) {
            pending.append({delayMs, std::move(job)});
        };
        focuser = std::make_unique<Focuser>(std::move(services));
    }

    // Runs the delayed jobs that are due after `delayMs` (in the order they were scheduled).
    void runPending(int delayMs) {
        QList<std::pair<int, std::function<void()>>> due;
        for (qsizetype i = 0; i < pending.size();) {
            if (pending[i].first == delayMs)
                due.append(pending.takeAt(i));
            else
                ++i;
        }
        for (auto &job : due)
            job.second();
    }

    struct BrowserTab {
        qint64 tab;
        qint64 window;
        QString browser;
    };

    FakeWindows windows;
    FakeLauncher launcher;
    FakeProcessTable processes;
    WindowsFrontApp front{windows};
    RecordingSettings settings;
    QList<std::pair<qint64, qint64>> safariTabs;
    QList<BrowserTab> browserTabs;
    QList<QVariantMap> clicks;
    QList<std::pair<int, std::function<void()>>> pending;
    std::unique_ptr<Focuser> focuser;
};
