/*
 * Draws settings pages and the settings file notice at three text sizes in two voices, six
 * pictures for each test, and checks a few measures on the way. Each pass builds a fresh rig, sets
 * its preferences, then hands a root widget a function that makes the toolbar inside the rig's
 * look. Events are processed after showing, so that layout is finished before anything is measured
 * or drawn.
 */
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/platform/autostart/FakeLoginItem.h"
#include "Quelp/settings/SettingsFile.h"
#include "Quelp/settingswindow/GeneralSettings.h"
#include "Quelp/settingswindow/PasteGuardSettings.h"
#include "Quelp/settingswindow/SettingsSelection.h"
#include "Quelp/settingswindow/SettingsTabs.h"
#include "tests/Quelp/look/LookRig.h"
#include "tests/support/TestEnv.h"

#include <QDir>

#include <QFontInfo>
#include <QLabel>
#include <QToolButton>
#include <cmath>

// The window's content at its fixed size, on the General page, at every text size and in both
// voices.
TEST(SettingsScreens, generalPageAtEveryTextSize) {
    for (bool playful : {true, false}) {
        for (qint64 size : {0, 1, 2}) {
            // Declared before the root and therefore destroyed after it: the widgets refer to the
            // rig's preferences and kit, and to the selection, for as long as they live.
            LookRig rig;
            rig.prefs.setTextSize(size);
            rig.prefs.setPlayful(playful);
            ClaudeCodeConnector claude;
            FakeLoginItem login;
            SettingsSelection selection;
            selection.setTab(SettingsTab::general);
            Prefs &prefs = rig.prefs;
            WBRoot root(rig.kit, [&]() -> QWidget * {
                return new SettingsTabs(selection, [&](SettingsTab tab, QWidget *parent) {
                    // The toolbar asks for all its pages at once, but just the one in the picture
                    // is real; the others are empty widgets that need no services.
                    if (tab != SettingsTab::general)
                        return new QWidget(parent);
                    return static_cast<QWidget *>(new GeneralSettings(
                        GeneralSettings::Services{
                            prefs, claude, login, nullptr, nullptr, {}, false},
                        parent));
                });
            });
            root.setFixedSize(680, 600);
            root.show();
            QApplication::processEvents();
            // Without a resolved font the picture would say nothing about how the text fits.
            EXPECT_FALSE(QFontInfo(root.font()).family().isEmpty());
            screenshot(&root,
                       QStringLiteral("settings-general-%1-%2")
                           .arg(QLatin1String(sizeName(size)),
                                playful ? QStringLiteral("playful") : QStringLiteral("plain")));
        }
    }
}

TEST(SettingsScreens, pasteGuardPageAtEveryTextSize) {
    for (bool playful : {true, false}) {
        for (qint64 size : {0, 1, 2}) {
            LookRig rig;
            rig.prefs.setTextSize(size);
            rig.prefs.setPlayful(playful);
            // Two words give two rows, hence the two remove buttons counted below.
            rig.prefs.setCustomWords({"Acme Holdings", "Smith"});
            SettingsSelection selection;
            selection.setTab(SettingsTab::pasteGuard);
            Prefs &prefs = rig.prefs;
            WBRoot root(rig.kit, [&]() -> QWidget * {
                return new SettingsTabs(selection, [&](SettingsTab tab, QWidget *parent) {
                    if (tab != SettingsTab::pasteGuard)
                        return new QWidget(parent);
                    PasteGuardSettings::Services services{prefs, nullptr, {}, {}, {}};
                    // The mascot is supplied as a function, so a label of a fixed 112 × 112 can
                    // hold its place in the layout.
                    services.mascot = [](QWidget *within) -> QWidget * {
                        auto *frog = new QLabel(QStringLiteral("(frog)"), within);
                        frog->setFixedSize(112, 112);
                        frog->setAlignment(Qt::AlignCenter);
                        return frog;
                    };
                    return static_cast<QWidget *>(
                        new PasteGuardSettings(std::move(services), parent));
                });
            });
            root.show();
            QApplication::processEvents();
            // The size hint is right only after the first layout, so the root is shown, resized to
            // the hint and laid out once more.
            root.resize(root.sizeHint());
            QApplication::processEvents();
            // The word rows' remove buttons grow with the text beside them.
            const QList<QToolButton *> removes =
                root.findChildren<QToolButton *>(QStringLiteral("remove"));
            ASSERT_EQ(removes.size(), 2);
            // The icon's side is 16 times the scale, rounded to a whole pixel: a scale of 1.25
            // would give 20.
            const int side = static_cast<int>(std::lround(16 * rig.kit.look().scale));
            for (QToolButton *remove : removes)
                EXPECT_EQ(remove->iconSize(), QSize(side, side)) << size;
            // Keeps the size check from being empty: were the scale stuck at 1, each icon would be
            // 16 and still match. The two larger sizes must scale above 1; the smallest need only
            // be above 0.
            EXPECT_GT(rig.kit.look().scale, size == 0 ? 0.0 : 1.0);
            screenshot(&root,
                       QStringLiteral("settings-pasteguard-%1-%2")
                           .arg(QLatin1String(sizeName(size)),
                                playful ? QStringLiteral("playful") : QStringLiteral("plain")));
        }
    }
}

// A settings file that cannot be read is said under the toolbar, on every page.
TEST(SettingsScreens, theSettingsFileProblemAtEveryTextSize) {
    const QString path = TestEnv::home() + "/.config/Quelp/Quelp.ini";
    // Making a folder inside the path turns Quelp.ini itself into a folder, which can't be opened
    // as a file.
    QDir().mkpath(path + "/inside"); // a folder in its place
    auto store = SettingsFile::open(path);
    // These preferences serve only as the ones with the problem; the text size and the voice come
    // from the rig's own. They refer to the store, so it is declared first, and both are shared by
    // all six passes.
    Prefs unreadable(*store);
    for (bool playful : {true, false}) {
        for (qint64 size : {0, 1, 2}) {
            LookRig rig;
            rig.prefs.setTextSize(size);
            rig.prefs.setPlayful(playful);
            SettingsSelection selection;
            selection.setTab(SettingsTab::general);
            // Filled in when the root runs the function below; the check for null after showing
            // proves that it ran.
            SettingsTabs *tabs = nullptr;
            WBRoot root(rig.kit, [&]() -> QWidget * {
                tabs = new SettingsTabs(
                    selection, [&](SettingsTab, QWidget *parent) { return new QWidget(parent); },
                    &unreadable);
                return tabs;
            });
            root.setFixedSize(680, 300);
            root.show();
            QApplication::processEvents();
            ASSERT_NE(tabs, nullptr);
            EXPECT_TRUE(tabs->fileProblem()->isVisible());
            EXPECT_EQ(tabs->fileProblem()->text(),
                      "Quelp can't read your settings file: a folder is in its place. It is "
                      "using the defaults and won't change the file until it can read it.");
            screenshot(&root,
                       QStringLiteral("settings-file-problem-%1-%2")
                           .arg(QLatin1String(sizeName(size)),
                                playful ? QStringLiteral("playful") : QStringLiteral("plain")));
        }
    }
}
