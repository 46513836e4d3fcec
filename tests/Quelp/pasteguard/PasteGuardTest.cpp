#include "Quelp/pasteguard/PasteGuard.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/keyboard/PasteKeyTap.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "WimbleCore/base/AppID.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Warned {
    ScanResult result;
    QString appName;
    quint64 target = 0;
};

struct GuardRig {
    // `activeTold`: the window system tells when the active window changes.
    explicit GuardRig(bool activeTold = false)
        : paster(Paster::Services{&board, &keys, &windows, nullptr, &notice, false}),
          guard(PasteGuard::Services{
              &tap, &front, &windows, &board, &paster, [this] { return enabled; },
              [this] { return words; },
              [this](const ScanResult &result, const QString &name, quint64 target) {
                  warned << Warned{result, name, target};
                  warningUp = true;
              },
              [this] { return warningUp; }}) {
        windows.add(chat, 700, QStringLiteral("claude-desktop"), QStringLiteral("Claude"));
        windows.active = chat;
        windows.activeWatchable = activeTold;
        front.setApp(AppID::claudeDesktop);
        guard.start();
        holdsSoon(true);
    }
    // Long enough for the guard to have looked at the application in front: for what must not
    // change.
    void settle() { QTest::qWait(int(PasteGuard::followInterval.count()) + 100); }
    // Waits until the guard holds the key or lets it go, as it should once it has looked.
    bool holdsSoon(bool held) {
        return QTest::qWaitFor([&] { return tap.holding() == held; }, 5000);
    }
    void copy(const QString &text) { board.held = {{Paster::textType, text.toUtf8()}}; }
    // The user presses Ctrl+V: whether it reached the guard, and what became of it.
    bool press(bool repeat = false) {
        const bool seen = tap.press(repeat);
        QCoreApplication::processEvents();
        return seen;
    }

    static constexpr quint64 chat = 0x700001;
    FakePasteboard board;
    FakeKeyInjector keys;
    FakeWindows windows;
    FakePasteNotice notice;
    FakePasteKeyTap tap;
    FakeFrontApp front;
    bool enabled = true;
    bool warningUp = false;
    QStringList words;
    QList<Warned> warned;
    Paster paster;
    PasteGuard guard;
};

const QString ssn = QStringLiteral("my number is 123-45-6789");

} // namespace

TEST(PasteGuard, HoldsBackOnlyPrivateTextInTheChatApps) {
    struct Case {
        const char *name;
        std::optional<QString> app;
        QString clipboard;
        bool enabled;
        bool held; // the key is watched at all
        bool dropped;
        QString appName;
    };
    const QList<Case> cases{
        {"clean text", AppID::claudeDesktop, QStringLiteral("hello there"), true, true, false, {}},
        {"ssn in Claude", AppID::claudeDesktop, ssn, true, true, true, QStringLiteral("Claude")},
        {"ssn in ChatGPT", AppID::chatgptDesktop, ssn, true, true, true, QStringLiteral("ChatGPT")},
        {"other app", QStringLiteral("com.microsoft.VSCode"), ssn, true, false, false, {}},
        {"no app", std::nullopt, ssn, true, false, false, {}},
        {"switched off", AppID::claudeDesktop, ssn, false, true, false, {}},
        {"empty clipboard", AppID::claudeDesktop, QString(), true, true, false, {}},
    };
    for (const Case &c : cases) {
        GuardRig rig;
        rig.front.setApp(c.app);
        rig.enabled = c.enabled;
        rig.copy(c.clipboard);
        EXPECT_TRUE(rig.holdsSoon(c.held)) << c.name;
        EXPECT_TRUE(rig.guard.active()) << c.name;
        if (!c.held)
            continue;
        EXPECT_TRUE(rig.press()) << c.name;
        EXPECT_EQ(rig.tap.passedOn, c.dropped ? 0 : 1) << c.name;
        ASSERT_EQ(rig.warned.size(), c.dropped ? 1 : 0) << c.name;
        if (c.dropped) {
            EXPECT_EQ(rig.warned.first().appName, c.appName);
            EXPECT_EQ(rig.warned.first().target, GuardRig::chat);
            EXPECT_EQ(rig.warned.first().result.text, c.clipboard);
        }
    }
}

TEST(PasteGuard, TheUsersWordsCount) {
    GuardRig rig;
    rig.words = {QStringLiteral("Bluebird")};
    rig.copy(QStringLiteral("the project bluebird launches soon"));
    EXPECT_TRUE(rig.press());
    EXPECT_EQ(rig.warned.size(), 1);
}

TEST(PasteGuard, OwnPastesAndRepeatsPassButRepeatsUnderTheWarningAreDropped) {
    GuardRig rig;
    rig.copy(ssn);
    rig.paster.pressPasteKey();
    EXPECT_TRUE(rig.press());
    EXPECT_EQ(rig.tap.passedOn, 1);
    EXPECT_TRUE(rig.warned.isEmpty());

    GuardRig held;
    held.copy(ssn);
    EXPECT_TRUE(held.press());
    EXPECT_EQ(held.warned.size(), 1);
    EXPECT_TRUE(held.press(true));
    EXPECT_TRUE(held.press(true));
    EXPECT_EQ(held.tap.passedOn, 0);
    EXPECT_EQ(held.warned.size(), 1);
    // Without a warning up a repeat goes on unexamined.
    held.warningUp = false;
    EXPECT_TRUE(held.press(true));
    EXPECT_EQ(held.tap.passedOn, 1);
    EXPECT_EQ(held.warned.size(), 1);
}

// Where the window system tells when the active window changes, the guard follows those changes
// and looks at nothing in between: the key is let go and held again as the chat app leaves the
// front and comes back, and only then.
TEST(PasteGuard, FollowsTheActiveWindowAsTold) {
    GuardRig rig(true);
    ASSERT_TRUE(rig.guard.active());
    EXPECT_TRUE(rig.tap.holding());
    rig.front.setApp(QStringLiteral("com.microsoft.VSCode"));
    rig.settle();
    EXPECT_TRUE(rig.tap.holding()); // not told yet, so not looked at
    rig.windows.activeWindowChanged();
    EXPECT_FALSE(rig.tap.holding());
    rig.front.setApp(AppID::chatgptDesktop);
    rig.windows.activeWindowChanged();
    EXPECT_TRUE(rig.tap.holding());
}

TEST(PasteGuard, ActiveFollowsTheHoldAndIsRetried) {
    GuardRig rig;
    EXPECT_TRUE(rig.guard.active());
    rig.tap.lose();
    EXPECT_FALSE(rig.guard.active());
    rig.tap.refuse = true;
    QTest::qWait(int(PasteGuard::retryInterval.count()) + 300);
    EXPECT_FALSE(rig.guard.active());
    rig.tap.refuse = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.guard.active(); },
                                int(PasteGuard::retryInterval.count()) + 5000));
    EXPECT_TRUE(rig.tap.holding());

    GuardRig none;
    none.tap.isAvailable = false;
    none.tap.lose();
    QTest::qWait(int(PasteGuard::retryInterval.count()) + 300);
    EXPECT_FALSE(none.guard.active());
}
