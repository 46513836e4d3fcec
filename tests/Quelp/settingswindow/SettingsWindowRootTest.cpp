#include "Quelp/settingswindow/SettingsSelection.h"
#include "Quelp/settingswindow/SettingsTabs.h"
#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/windows/WindowManager.h"
#include "tests/support/StandInPlatform.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QSettings>
#include <gtest/gtest.h>

// The program's own graph over the stand-in platform: the registry's "settings" window is the
// toolbar of pages, opened on a page and switched by later requests.
TEST(SettingsWindowRoot, theRegistryOpensTheToolbarOfPagesOnARequestedPage) {
    TestEnv::resetHome();
    StandInPlatform standIns;
    CompositionRoot root(*standIns.bundle);
    CompositionRoot::Setup setup;
    setup.store = std::make_unique<QSettings>(TestEnv::home() + "/prefs.ini", QSettings::IniFormat);
    setup.httpPort = TestEnv::freePort();
    setup.wsPort = TestEnv::freePort();
    root.buildServices(std::move(setup));

    WindowManager &windows = *root.windows();
    windows.openSettings(SettingsTab::general);
    QApplication::processEvents();
    QWidget *window = windows.window(WindowManager::settingsId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(680, 600));
    auto *tabs = window->findChild<SettingsTabs *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->shown(), SettingsTab::general);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));

    windows.openSettings(SettingsTab::pasteGuard);
    QApplication::processEvents();
    EXPECT_EQ(windows.window(WindowManager::settingsId), window); // the same window
    EXPECT_EQ(tabs->shown(), SettingsTab::pasteGuard);
    windows.openSettings();
    QApplication::processEvents();
    EXPECT_EQ(tabs->shown(), SettingsTab::pasteGuard);
    EXPECT_EQ(root.settingsSelection()->tab(), SettingsTab::pasteGuard);
    windows.close(WindowManager::settingsId);
}
