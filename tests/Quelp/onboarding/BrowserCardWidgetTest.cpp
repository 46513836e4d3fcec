/*
 * Runs the browser connect card against made-up browser facts and checks its model, its widgets
 * and its pictures. The fixture builds the card over callbacks that read and write one
 * FakeBrowsers value, so a test changes that value and then calls tick() or connectBrowser() to
 * have the card read it again. Time is one of those facts: a twenty-second wait is made by moving
 * the fake clock. What a test needs from the first model has to be set before show(). The last two
 * tests need no card: they check the layout rule of the Safari picture and the step header's
 * switch of voice.
 */
#include "Quelp/onboarding/BrowserConnectCard.h"
#include "Quelp/onboarding/SafariHowToPicture.h"
#include "Quelp/onboarding/StepHeader.h"
#include "Quelp/onboarding/TabProtectionList.h"
#include "tests/Quelp/look/LookRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A fixed instant, so that waits are exact sums from it and don't depend on when the test runs.
const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());

// What the card reads, as a test sets it.
struct FakeBrowsers {
    BrowserSetupState state = BrowserSetupState::notConnected;
    QMap<QString, BrowserHello> hellos;
    // Both this set and the times in since are keyed by rawValue() of the browser, and connect
    // fills them together.
    QSet<QString> pending;
    QMap<QString, QDateTime> since;
    QMap<QString, QString> notes;
    QDateTime now = start;
    bool storeLink = false;
    bool testBuild = true;
    QList<BrowserKind> connects;
    int safariRefreshes = 0;
    int installs = 0;
    QStringList shown;

    // The callbacks hold this object's address, so it must outlive the card and stay where it is.
    // Assigning a fresh FakeBrowsers to the same variable is fine: the callbacks then read the new
    // values.
    BrowserCardSources sources() {
        BrowserCardSources s;
        // The browser asked about is ignored: one state answers for Safari and Chrome alike.
        s.state = [this](BrowserKind) { return state; };
        s.hellos = [this] { return hellos; };
        s.pending = [this] { return pending; };
        s.pendingSince = [this] { return since; };
        s.notes = [this] { return notes; };
        // Plays the connector: it marks the browser as pending and stamps the time. A second call
        // leaves one entry in pending but overwrites the time, so the wait starts again from zero,
        // while connects counts both calls.
        s.connect = [this](BrowserKind browser) {
            connects.append(browser);
            pending.insert(rawValue(browser));
            since[rawValue(browser)] = now;
        };
        s.refreshSafari = [this] { ++safariRefreshes; };
        s.storeLink = [this] { return storeLink; };
        s.testBuild = [this] { return testBuild; };
        s.addonFolder = [] {
            return TestEnv::home() + QStringLiteral("/.local/share/Quelp/Chrome Add-on");
        };
        // Counts the request and copies nothing, so no folder has to exist for the tests.
        s.installAddonCopy = [this] { ++installs; };
        s.showFolder = [this](const QString &path) { shown.append(path); };
        s.clock = [this] { return now; };
        return s;
    }
};

// Leaving alerts out gives a tab that says nothing about them, which is a different value from one
// that says false.
BrowserHello::AITab tab(const QString &site, const QString &title, bool isProtected,
                        std::optional<bool> alerts = std::nullopt) {
    BrowserHello::AITab made;
    made.site = site;
    made.title = title;
    made.isProtected = isProtected;
    made.alerts = alerts;
    return made;
}

} // namespace

class BrowserCardWidget : public ::testing::Test {
protected:
    // The builder has run by the time this returns, so a test can use card at once. A second call
    // points card at the newer one.
    std::unique_ptr<WBRoot> show(BrowserKind browser, bool inForm = false, int width = 560) {
        return rig.root(
            [this, browser, inForm] {
                auto *holder = new QWidget;
                auto *column = new QVBoxLayout(holder);
                column->setContentsMargins(16, 16, 16, 16);
                card = new BrowserConnectCard(browser, inForm, fake.sources(), holder);
                column->addWidget(card);
                // The stretch takes the spare height, so the card keeps its own height at the top.
                column->addStretch(1);
                return holder;
            },
            width);
    }

    LookRig rig;
    FakeBrowsers fake;
    BrowserConnectCard *card = nullptr;
};

TEST_F(BrowserCardWidget, TicksWhileShownAndAsksSafariEachTick) {
    auto root = show(BrowserKind::safari);
    EXPECT_TRUE(card->ticker()->isActive());
    EXPECT_EQ(card->ticker()->interval(), 2000);
    // Showing the card may already have asked Safari, so the count is read first and just the one
    // step made by tick() is judged.
    const int before = fake.safariRefreshes;
    card->tick();
    EXPECT_EQ(fake.safariRefreshes, before + 1);
    // The root is hidden, not the card itself: the ticker has to stop when a parent takes the card
    // out of sight.
    root->hide();
    EXPECT_FALSE(card->ticker()->isActive());
}

TEST_F(BrowserCardWidget, ChecklistAppearsAfterTwentySecondsAndTryAgainRestarts) {
    fake.testBuild = false;
    fake.storeLink = true;
    auto root = show(BrowserKind::chrome);
    card->connectBrowser();
    EXPECT_EQ(card->model().status, CardStatus::waiting);
    // The limit is strict: at exactly 20 s the checklist stays away, and at 20.1 s it is there.
    fake.now = start.addSecs(20);
    card->tick();
    EXPECT_FALSE(card->model().checklist);
    fake.now = start.addMSecs(20'100);
    card->tick();
    EXPECT_TRUE(card->model().checklist);
    screenshot(root.get(), QStringLiteral("browser-card-chrome-checklist"));
    card->connectBrowser(); // Try again
    // Connecting again moved the stored time from start to start + 20.1 s, so the wait is back to
    // zero.
    EXPECT_FALSE(card->model().checklist);
    EXPECT_EQ(fake.connects.size(), 2);
}

TEST_F(BrowserCardWidget, ConnectOnChromeInATestBuildUnfoldsTheFolderHelp) {
    auto root = show(BrowserKind::chrome);
    EXPECT_FALSE(card->extrasShown());
    card->connectBrowser();
    EXPECT_TRUE(card->extrasShown());
    // Unfolding changes the card's height after the root was first laid out, so it is laid out
    // again before the picture.
    QApplication::processEvents();
    LookRig::layOut(root.get(), 560);
    screenshot(root.get(), QStringLiteral("browser-card-chrome-test-build"));

    card->showFolder();
    EXPECT_EQ(fake.installs, 1);
    // Stops here if no folder was shown, since the lines below read the first entry.
    ASSERT_EQ(fake.shown.size(), 1);
    EXPECT_TRUE(fake.shown[0].endsWith(QStringLiteral("/Chrome Add-on")));

    card->copyLocation();
    EXPECT_TRUE(card->copied());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fake.shown[0]);
    auto *copy = card->findChild<QPushButton *>(QStringLiteral("copyLocation"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    // The button's word goes back by itself in real time: the fake clock doesn't move here, so the
    // wait has to run the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !card->copied(); }, 3000));
}

TEST_F(BrowserCardWidget, SafariExtrasFoldOnlyByTheUser) {
    auto root = show(BrowserKind::safari);
    card->connectBrowser();
    // Unlike Chrome in a test build, Safari's connect leaves the extras folded; the click below is
    // what opens them.
    EXPECT_FALSE(card->extrasShown());
    auto *toggle = card->findChild<QToolButton *>(QStringLiteral("extrasToggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    EXPECT_TRUE(card->extrasShown());
}

// "Almost there" reads across the card under its name, in at most a few lines, at every size.
TEST_F(BrowserCardWidget, AlmostThereTakesTheCardsWidth) {
    for (qint64 size : {0, 1, 2}) {
        rig.prefs.setTextSize(size);
        // Starts each size from the defaults. It comes before show(), so the new card's first
        // model already sees the state set below.
        fake = FakeBrowsers{};
        fake.state = BrowserSetupState::needsSiteAccess;
        auto root = show(BrowserKind::chrome, false, 460);
        ASSERT_EQ(card->model().status, CardStatus::almostThere) << size;
        auto *text = card->findChild<QLabel *>(QStringLiteral("almostThere"));
        ASSERT_NE(text, nullptr);
        LookRig::layOut(root.get(), 460);
        // With margins of 16 on both sides the card gets at most 428 of the 460, and 428 * 3 / 4
        // is 321. Multiplying first keeps the whole-number division from losing more.
        EXPECT_GT(text->width(), card->width() * 3 / 4) << size;
        // The division rounds down, so a few spare pixels don't count as a line: a height of 59 at
        // a spacing of 19 gives 3.
        const int lines = text->height() / QFontMetrics(text->font()).lineSpacing();
        EXPECT_LE(lines, 3) << size;
        screenshot(root.get(), QStringLiteral("browser-card-almost-there-%1").arg(sizeName(size)));
    }
}

// The test-build disclosure shows its arrow and hammer as tall as its text at every text size.
TEST_F(BrowserCardWidget, TheDisclosureArrowAndHammerGrowWithTheText) {
    int previous = 0;
    for (qint64 size : {0, 1, 2}) {
        rig.prefs.setTextSize(size);
        auto root = show(BrowserKind::chrome);
        card->connectBrowser();
        QApplication::processEvents();
        auto *toggle = card->findChild<QToolButton *>(QStringLiteral("extrasToggle"));
        ASSERT_NE(toggle, nullptr);
        const int text = QFontMetrics(toggle->font()).height();
        EXPECT_EQ(toggle->iconSize().height(), text) << size;
        // Room for two squares as tall as the text: at a text height of 17 the width must be over
        // 33, so at least 34.
        EXPECT_GT(toggle->iconSize().width(), 2 * text - 1) << "the arrow and the hammer";
        EXPECT_FALSE(toggle->icon().isNull());
        // Each size must be larger than the one before, or the icon checks above would prove
        // nothing about growing. The first round compares with 0.
        EXPECT_GT(text, previous);
        previous = text;
        LookRig::layOut(root.get(), root->width());
        screenshot(root.get(), QStringLiteral("browser-card-disclosure-%1").arg(sizeName(size)));
    }
}

TEST_F(BrowserCardWidget, ConnectedCardListsTabsAsPlainText) {
    fake.state = BrowserSetupState::connected;
    // The tabs differ on purpose: a long title with markup in it, a protected tab with alerts off,
    // and one that isn't protected.
    fake.hellos[QStringLiteral("chrome")] =
        BrowserHello(true, 3, 2,
                     {tab("claude",
                          "<b>Trip</b> plan for a very long holiday across the whole of Europe and "
                          "beyond - Claude",
                          true),
                      tab("chatgpt", "Recipes", true, false), tab("gemini", "Poems", false)});
    auto root = show(BrowserKind::chrome, false, 460);
    auto *list = card->findChild<TabProtectionList *>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model().rows.size(), 3);
    EXPECT_EQ(card->model().statusText, QStringLiteral("Connected"));
    screenshot(root.get(), QStringLiteral("browser-card-chrome-connected"));
}

TEST_F(BrowserCardWidget, ScreenshotsAtEveryTextSize) {
    for (qint64 size : {0, 1, 2}) {
        rig.prefs.setTextSize(size);
        // Also undoes the testBuild change made at the end of the round before.
        fake = FakeBrowsers{};
        fake.notes[QStringLiteral("safari")] = QStringLiteral("Safari **isn't** on this computer.");
        {
            // The block ends this root's life before the facts change for the Chrome card below.
            auto root = show(BrowserKind::safari, false, 640);
            screenshot(root.get(),
                       QStringLiteral("browser-card-safari-%1").arg(QLatin1String(sizeName(size))));
        }
        {
            // With neither a test build nor a store link there is no add-on to offer, which is the
            // form's coming-soon look.
            fake.testBuild = false;
            auto root = show(BrowserKind::chrome, true, 560);
            screenshot(root.get(), QStringLiteral("browser-card-chrome-form-coming-soon-%1")
                                       .arg(QLatin1String(sizeName(size))));
        }
    }
}

TEST(SafariHowToPictureLayout, StacksBelowTheRoomOfThreePanels) {
    EXPECT_FALSE(SafariHowToPicture::sideBySide(623, {100, 100, 100}));
    EXPECT_TRUE(SafariHowToPicture::sideBySide(624, {100, 100, 100}));
    // The three panels add up to exactly 700, and 700 is above the 624 that was enough before, yet
    // they stack: the panels' own widths count too.
    EXPECT_FALSE(SafariHowToPicture::sideBySide(700, {250, 250, 200}));
    EXPECT_EQ(SafariHowToPicture::permissionQuestion(),
              QStringLiteral("\u201cQuelp\u201d would like to access claude.ai, chatgpt.com, and "
                             "gemini.google.com."));
}

TEST(StepHeaderLook, SwitchesBetweenFrogAndSymbolWithTheVoice) {
    LookRig rig;
    StepHeader *header = nullptr;
    const QString subtitle = QStringLiteral(
        "Connect the add-on so I can tell you when a reply is ready, and check what you paste "
        "before it reaches the chat. This sentence runs on to show that it wraps.");
    // Both starting voices are used, so the change is seen from frog to symbol and from symbol to
    // frog.
    for (bool playful : {true, false}) {
        rig.prefs.setPlayful(playful);
        auto root = rig.root(
            [&] {
                header = new StepHeader(2, QStringLiteral("globe"),
                                        QStringLiteral("Connect your browser"), subtitle,
                                        FrogPicture::thinking);
                return header;
            },
            520);
        EXPECT_EQ(header->showsFrog(), playful);
        screenshot(root.get(),
                   QStringLiteral("step-header-%1")
                       .arg(playful ? QStringLiteral("playful") : QStringLiteral("plain")));
        // Changes the voice while the header is open; the same header has to follow without being
        // made again by the test.
        rig.prefs.setPlayful(!playful);
        QApplication::processEvents();
        EXPECT_EQ(header->showsFrog(), !playful);
    }
    EXPECT_EQ(StepHeader::stepText(2), QStringLiteral("Step 2 of 3"));
}
