// The window registry on a real desktop (Xvfb and openbox): windows shown, shown again, closed
// and activated through the window manager, drafts kept, the look followed.
#include "Quelp/windows/WindowManager.h"
#include "Quelp/look/DraftStore.h"
#include "Quelp/look/LookKit.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/platform/appearance/FakeAppearance.h"
#include "Quelp/platform/autostart/FakeLoginItem.h"
#include "Quelp/platform/windows/EwmhWindows.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Drives a WindowManager on a live desktop and checks that each of its windows is registered once,
// then hidden and shown again instead of being replaced. The manager gets its content from builder
// functions that the tests supply, and hands the editor's and the tour's builders a callback with
// which the content ends its own window. The editor's text lives in the DraftStore, so it outlasts
// the widgets that show it. Activation and closing go through the desktop's window manager and
// take effect later, so the tests wait for them. Appearance and login item are fakes.
class WindowManagerTest : public ::testing::Test {
protected:
    // Each test gets its own settings file, numbered by the static counter, so a text size or
    // contrast set in one test does not reach the next.
    WindowManagerTest()
        : settings(TestEnv::home() + QStringLiteral("/windows-%1.ini").arg(++count),
                   QSettings::IniFormat),
          prefs(settings), kit(prefs, desktop), manager({&kit, &prefs, &drafts, &windows, &login}) {
        // Stands in for the real editor: it counts its builds and notes what it was given, so that
        // a test can tell a rebuild from a window merely brought forward.
        manager.setEditorBuilder([this](const Instruction &draft, bool isNew,
                                        std::function<void()> close) {
            ++editorBuilds;
            lastIsNew = isNew;
            // Kept so that a test can close the editor from the inside, as a button in its content
            // would.
            closeEditor = std::move(close);
            auto *box = new QWidget;
            auto *column = new QVBoxLayout(box);
            auto *title = new QLineEdit(box);
            title->setObjectName(QStringLiteral("title"));
            WBFont::apply(title, TextStyle::body);
            // The draft lives outside the content: read it when built, write it as it changes.
            if (!drafts.has(WindowManager::editorId))
                drafts.start(WindowManager::editorId, draft.title);
            // The text comes from the store, not from the draft passed in. After a rebuild the
            // field therefore shows what was typed and not the instruction's original title.
            title->setText(drafts.value(WindowManager::editorId).toString());
            // textEdited is emitted for the user's typing but not for setText, so filling the
            // field above does not count as an edit.
            QObject::connect(title, &QLineEdit::textEdited, &drafts, [this](const QString &text) {
                drafts.edit(WindowManager::editorId, text);
            });
            column->addWidget(title);
            return box;
        });
    }

    // Looks the field up afresh on each call, because a rebuild replaces it; a pointer kept across
    // one would dangle. Gives null when there is no editor window.
    QLineEdit *editorTitle() const {
        QWidget *window = manager.window(WindowManager::editorId);
        return window ? window->findChild<QLineEdit *>(QStringLiteral("title")) : nullptr;
    }

    // The window manager reports this window as the active one.
    bool activeIs(QWidget *window) {
        // Asks the window manager and not Qt, and allows up to five seconds for the answer. A null
        // window never matches, so the wait runs out and gives false.
        return TestEnv::waitFor(
            [&] { return window && windows.activeWindow() == quint64(window->winId()); }, 5000);
    }

    // Each call makes a new identifier, so two results are different instructions even with the
    // same title.
    static Instruction saved(const QString &title) {
        Instruction instruction;
        instruction.id = QUuid::createUuid();
        instruction.title = title;
        instruction.text = QStringLiteral("Summarise {topic}");
        return instruction;
    }

    static inline int count = 0;
    // The order matters: members are built from the top down and destroyed from the bottom up. The
    // manager holds pointers to the ones above it, so it has to stay below them.
    QSettings settings;
    Prefs prefs;
    FakeAppearance desktop;
    LookKit kit;
    DraftStore drafts;
    EwmhWindows windows;
    FakeLoginItem login;
    WindowManager manager;
    int editorBuilds = 0;
    bool lastIsNew = false;
    std::function<void()> closeEditor;
};

TEST_F(WindowManagerTest, TheEditorIsShownClosedAndShownAgainAsOneWindow) {
    ASSERT_TRUE(windows.available());
    // Another window takes the active place first, so that the editor becoming active is a real
    // change.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.resize(300, 200);
    other.show();
    ASSERT_TRUE(activeIs(&other) || TestEnv::waitFor([&] { return other.isActiveWindow(); }));

    manager.openEditor();
    // A QPointer turns null when its widget is deleted, so a destroyed window cannot pass for the
    // one that was kept.
    QPointer<QWidget> editor = manager.window(WindowManager::editorId);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New saved instruction"));
    EXPECT_TRUE(lastIsNew);
    EXPECT_TRUE(activeIs(editor));

    // Closing from the inside hides the window but leaves it registered, ready for the next
    // opening.
    closeEditor();
    EXPECT_TRUE(TestEnv::waitFor([&] { return !editor->isVisible(); }));
    EXPECT_EQ(manager.window(WindowManager::editorId), editor.data()); // still registered

    // The other window is made active again, so that the second opening has to bring the editor
    // forward and not just show it.
    other.activateWindow();
    windows.activate(quint64(other.winId()));
    ASSERT_TRUE(activeIs(&other));
    manager.openEditor(saved(QStringLiteral("Weekly report")));
    EXPECT_EQ(manager.window(WindowManager::editorId), editor.data());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Change saved instruction"));
    EXPECT_FALSE(lastIsNew);
    ASSERT_TRUE(editorTitle());
    // The builder starts a draft only when the store has none, so this title shows that the first
    // opening's empty draft was no longer in the way.
    EXPECT_EQ(editorTitle()->text(), QStringLiteral("Weekly report"));
    EXPECT_TRUE(activeIs(editor));

    // A window that has been mapped keeps its identifier as its object name.
    EXPECT_EQ(editor->objectName(), WindowManager::editorId);
    manager.close(WindowManager::editorId);
    manager.close(QStringLiteral("no such window")); // nothing happens
}

TEST_F(WindowManagerTest, AnOpenEditorWithAnUnsavedDraftIsBroughtForwardNotReplaced) {
    manager.openEditor(saved(QStringLiteral("First")));
    QWidget *editor = manager.window(WindowManager::editorId);
    ASSERT_TRUE(editor && editorTitle());
    // Real key events are needed here, since setText would leave the draft unedited. The cursor
    // stands at the end after filling, which gives "First draft".
    QTest::keyClicks(editorTitle(), QStringLiteral(" draft"));
    ASSERT_TRUE(drafts.unsaved(WindowManager::editorId));
    const int builds = editorBuilds;

    // The unsaved draft wins over the requested instruction: no new build, no new text, only the
    // window brought forward.
    manager.openEditor(saved(QStringLiteral("Second")));
    EXPECT_EQ(editorBuilds, builds);
    EXPECT_EQ(editorTitle()->text(), QStringLiteral("First draft"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Change saved instruction"));
    EXPECT_TRUE(activeIs(editor));

    // A high-contrast flip builds the content anew; the draft comes back.
    prefs.setHighContrast(true);
    // Lets pending events run before the builds are counted.
    QApplication::processEvents();
    EXPECT_EQ(editorBuilds, builds + 1);
    EXPECT_EQ(editorTitle()->text(), QStringLiteral("First draft"));

    // Once saved (or once the window is closed), a new instruction replaces it.
    drafts.markSaved(WindowManager::editorId);
    manager.openEditor();
    EXPECT_EQ(editorTitle()->text(), QString());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New saved instruction"));
}

TEST_F(WindowManagerTest, SettingsOpenOnceAtTheirSizeAndSelectThePage) {
    // Without a builder there is no content to show, so the call leaves no window behind.
    manager.openSettings();
    EXPECT_FALSE(manager.window(WindowManager::settingsId)); // nothing registered yet
    EXPECT_FALSE(manager.settingsVisible());

    int builds = 0;
    manager.setSettingsBuilder([&] {
        ++builds;
        auto *pages = new QLabel(QStringLiteral("Settings pages"));
        pages->setFixedSize(680, 655);
        return pages;
    });
    // The spy has to exist before the window is opened, or it would miss the signal for the first
    // page.
    QSignalSpy selected(&manager, &WindowManager::settingsTabSelected);
    manager.openSettings(SettingsTab::usage);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<SettingsTab>(), SettingsTab::usage);
    QWidget *window = manager.window(WindowManager::settingsId);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(680, 655)); // the content's own size, not resizable
    EXPECT_TRUE(manager.settingsVisible());
    EXPECT_TRUE(activeIs(window));

    manager.openSettings();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(selected.size(), 1); // no page given: the page stays
    EXPECT_EQ(manager.window(WindowManager::settingsId), window);

    manager.close(WindowManager::settingsId);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !manager.settingsVisible(); }));
    // Closing hides this window too. The next opening shows the same one with the content it had,
    // so the count of builds stays at 1.
    EXPECT_EQ(manager.window(WindowManager::settingsId), window);
    manager.openSettings(SettingsTab::general);
    EXPECT_TRUE(manager.settingsVisible());
    EXPECT_EQ(builds, 1);
}

TEST_F(WindowManagerTest, TheTourStartsOnItsFirstPageAndItsFinishClosesIt) {
    QList<int> pages;
    std::function<void()> finish;
    manager.setOnboardingBuilder([&](int page, std::function<void()> done) {
        pages.append(page);
        // Kept so that the test can finish the tour as its last page would; each build replaces
        // the callback of the one before.
        finish = std::move(done);
        return new QLabel(QStringLiteral("Welcome"));
    });
    manager.openOnboarding();
    QWidget *tour = manager.window(WindowManager::onboardingId);
    ASSERT_TRUE(tour);
    EXPECT_EQ(tour->windowTitle(), QStringLiteral("Welcome to Quelp"));
    EXPECT_EQ(pages, QList<int>{0});
    EXPECT_TRUE(activeIs(tour));

    manager.openOnboarding(); // shown again: a fresh tour on its first page
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(pages, (QList<int>{0, 0}));

    // The choice has to be made before the tour finishes, because finishing is what acts on it:
    // the login item is registered once, the tour is marked as done and its window closes.
    prefs.setStartAtLoginChoice(true);
    finish();
    EXPECT_TRUE(prefs.onboardingDone());
    EXPECT_EQ(login.registers, 1);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !tour->isVisible(); }));
}

TEST_F(WindowManagerTest, EveryOpenWindowFollowsTheTextSize) {
    manager.openEditor();
    int builds = 0;
    manager.setSettingsBuilder([&] {
        ++builds;
        auto *label = new QLabel(QStringLiteral("Alerts"));
        // The name lets the test find the label again through the window, whatever the manager
        // wraps around it.
        label->setObjectName(QStringLiteral("heading"));
        WBFont::apply(label, TextStyle::title);
        return label;
    });
    manager.openSettings();
    prefs.setTextSize(2);
    QApplication::processEvents();
    // Scaled point sizes are not exact in binary, hence the small tolerance. The field uses the
    // body style and so has the same size as the root font below.
    EXPECT_NEAR(editorTitle()->font().pointSizeF(), 18.85, 1e-9);
    auto *heading =
        manager.window(WindowManager::settingsId)->findChild<QLabel *>(QStringLiteral("heading"));
    ASSERT_TRUE(heading);
    EXPECT_NEAR(heading->font().pointSizeF(), 31.9, 1e-9);
    // The root font of every window, too.
    auto *root = manager.window(WindowManager::editorId)->findChild<WBRoot *>();
    ASSERT_TRUE(root);
    EXPECT_NEAR(root->font().pointSizeF(), 18.85, 1e-9);
}

} // namespace
