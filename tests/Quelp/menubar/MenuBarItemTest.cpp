// The tray item over real services offscreen: which frame it shows, when it moves, what it
// says, where a pick goes, and what closing the popover counts as. And the notifications'
// mascot pictures, which come from the same art.
#include "Quelp/menubar/MenuBarItem.h"
#include "Quelp/alerts/DesktopPoster.h"
#include "Quelp/menubar/FrogArt.h"
#include "Quelp/menubar/PopoverPanel.h"
#include "tests/Quelp/menubar/PopoverRig.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tests declare the rig before the item, so the item is destroyed first. It has to be, because it
// holds pointers to the rig's services and callbacks that use the rig.
struct ItemRig {
    ItemRig() {
        TestEnv::resetHome();
        MenuBarIcon::setArtFolder(QStringLiteral(":/Frog/menubar"));
    }
    std::unique_ptr<MenuBarItem> make() {
        auto item = std::make_unique<MenuBarItem>(
            MenuBarItem::Services{&rig.prefs, &rig.moods, &rig.usage, &rig.kit, &front},
            [] { return new QLabel(QStringLiteral("popover")); }, [this] { ++openings; });
        // The item reads its time from `seconds`, so a test picks the moment of a motion. The
        // timer that draws the frames still runs in real time, which is why the tests wait for a
        // frame after changing it.
        item->clock = [this] { return seconds; };
        return item;
    }
    // Reaches a mood through events of one chat, "a", instead of setting it. A name not listed
    // here changes nothing and only refreshes.
    void mood(const char *which) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        FrogMoods &state = rig.moods.state();
        // Wrapping the name compares its text; two plain char pointers would compare addresses.
        if (QByteArray(which) == "working")
            state.started(QStringLiteral("a"), QStringLiteral("Claude"), now, 300);
        else if (QByteArray(which) == "finished")
            state.done(QStringLiteral("a"), QStringLiteral("Claude"), false, now);
        else if (QByteArray(which) == "needs-you")
            state.needsYou(QStringLiteral("a"), QStringLiteral("Claude"), false, now);
        // Comes after the event, so that the changed state is what gets taken up.
        rig.moods.refresh();
    }

    PopoverRig rig;
    FakeFrontApp front;
    double seconds = 0;
    int openings = 0;
};

TEST(MenuBarItem, ThePlainLookShowsTheStillFinishedHeadWhateverTheMood) {
    ItemRig r;
    r.rig.prefs.setPlayful(false);
    auto item = r.make();
    r.mood("needs-you");
    // Equal arguments give the same kept frame, so comparing with a fresh call to image() tells
    // exactly which frame is shown.
    EXPECT_EQ(item->shownFrame(), MenuBarIcon::image(FrogMood::finished, {}, false));
    EXPECT_FALSE(item->animating());
    EXPECT_EQ(item->label(), QStringLiteral("Quelp"));
    EXPECT_EQ(item->tray().toolTip(), QStringLiteral("Quelp"));
    r.rig.prefs.setShowUsageInMenuBar(true);
    EXPECT_EQ(item->title(), QString()) << "no learned limit yet: only the frog";
}

TEST(MenuBarItem, MovesOnlyWhileTheMoodMovesAndMotionIsAllowed) {
    ItemRig r;
    // No chat has reported anything yet, which leaves the mood sleepy.
    auto item = r.make();
    EXPECT_FALSE(item->animating()) << "the sleepy frog does not move";
    r.mood("finished");
    EXPECT_TRUE(item->animating());
    // The next frames, drawn as the animation's timer fires.
    r.seconds = 0.225;
    // The mood changed while the clock stood at 0, so 0.225 is the time since the hop began, and
    // the pose there has a lift of 2.3.
    const MenuBarIcon::ImageRef hop = MenuBarIcon::image(FrogMood::finished, {0, 2.3, 1}, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->shownFrame() == hop; }, 5000));
    // Past 0.9 seconds finished has no pose any more, so the animation ends by itself and the
    // still head remains.
    r.seconds = 0.95;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item->animating(); }, 5000)) << "the hops are over";
    EXPECT_EQ(item->shownFrame(), MenuBarIcon::image(FrogMood::finished, {}, false));
    // The playful look adds the spoken mood to the name; the plain look says the name alone.
    EXPECT_EQ(item->label(), QStringLiteral("Quelp. ") + r.rig.moods.spoken());

    // With less motion asked for, the waiting frog is amber and still.
    DesktopLook calm;
    // The look is set before the mood changes, so needsYou never gets to start its motion.
    calm.reduceMotion = true;
    r.rig.desktop.setLook(calm);
    r.mood("needs-you");
    EXPECT_FALSE(item->animating());
    EXPECT_EQ(item->shownFrame(), MenuBarIcon::image(FrogMood::needsYou, {}, false));
    DesktopLook darkCalm = calm;
    darkCalm.dark = true;
    r.rig.desktop.setLook(darkCalm);
    EXPECT_EQ(item->shownFrame(), MenuBarIcon::image(FrogMood::needsYou, {}, true))
        << "a dark desktop redraws the amber head at once";
}

TEST(MenuBarItem, APickGoesToTheAppInFrontBeforeTheRunningOneNeverToUs) {
    ItemRig r;
    auto item = r.make();
    // The app in front is noted when the popover opens, so it has to be set before the toggle.
    r.front.info = FrontAppInfo{QStringLiteral("com.google.Chrome"), 4242, {}};
    item->togglePopover();
    ASSERT_TRUE(item->popoverShown());
    EXPECT_EQ(r.openings, 1);
    EXPECT_EQ(item->previousApp()->pid, 4242);
    item->togglePopover();
    EXPECT_FALSE(item->popoverShown());

    QTest::qWait(300); // past the click that closed it
    // With our own process in front the item keeps the app it noted before, so the pick still goes
    // to 4242.
    r.front.info = FrontAppInfo{std::nullopt, QCoreApplication::applicationPid(), {}};
    item->togglePopover();
    ASSERT_TRUE(item->popoverShown());
    EXPECT_EQ(item->previousApp()->pid, 4242) << "our own process is never the target";
    item->closePopover();

    QTest::qWait(300);
    // Knowing no app in front is another case than finding ourselves there: the earlier app is
    // dropped, not kept.
    r.front.info.reset();
    item->togglePopover();
    EXPECT_FALSE(item->previousApp());
    item->closePopover();
}

TEST(MenuBarItem, ClosingThePopoverCountsAsLooking) {
    ItemRig r;
    auto item = r.make();
    // Switched on first, so that the check below shows closing the popover also ends the
    // celebration.
    r.rig.moods.setCelebrateFirstSaved(true);
    r.mood("needs-you");
    ASSERT_EQ(r.rig.moods.mood(), FrogMood::needsYou);
    item->togglePopover();
    item->closePopover();
    // The waiting chat was the only one, so once it counts as seen nothing is left and the frog
    // sleeps.
    EXPECT_EQ(r.rig.moods.mood(), FrogMood::sleepy);
    EXPECT_FALSE(r.rig.moods.celebrateFirstSaved());

    r.mood("working");
    // The popover was closed just above, and a toggle too soon after that could pass for the same
    // click.
    QTest::qWait(300);
    item->togglePopover();
    item->closePopover();
    EXPECT_EQ(r.rig.moods.mood(), FrogMood::working) << "working chats stay";
}

TEST(PopoverPlacement, UnderTheIconAtThePointerOrAboveAndAlwaysOnScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize size(400, 560);
    // QRect's centre of the icon is 1011, and half the width of 400 less gives 811. The top is the
    // icon's 24 pixels and a gap of 4.
    EXPECT_EQ(PopoverPanel::place(QRect(1000, 0, 24, 24), {}, screen, size),
              QRect(811, 28, 400, 560));
    // Centred, it would run past the screen, so it is pushed back. QRect's right() is the last
    // column inside, hence 1279 and not 1280.
    EXPECT_EQ(PopoverPanel::place(QRect(1270, 0, 10, 24), {}, screen, size).right(), 1279);
    // There is no room below this icon, so the popover goes above it: its last row is 771, which
    // leaves the 4 rows up to 776 free.
    EXPECT_EQ(PopoverPanel::place(QRect(600, 776, 24, 24), {}, screen, size).bottom(), 771);
    // An empty icon rectangle makes the pointer the anchor. The left would be 5 - 200 and is held
    // at 0; the top is 790 - 4 - 560 = 226.
    EXPECT_EQ(PopoverPanel::place(QRect(), QPoint(5, 790), screen, size).topLeft(), QPoint(0, 226));
}

// The share of the head's pixels that differ clearly from the panel they are laid on.
double standsOut(const QImage &head, const QColor &panel) {
    QImage laid(head.size(), QImage::Format_ARGB32);
    laid.fill(panel);
    QPainter painter(&laid);
    painter.drawImage(0, 0, head);
    painter.end();
    int seen = 0;
    int covered = 0;
    for (int y = 0; y < head.height(); ++y)
        for (int x = 0; x < head.width(); ++x) {
            // Pixels less than half opaque are the soft edge and would blur the share, so they
            // count on neither side.
            if (qAlpha(head.pixel(x, y)) < 128)
                continue;
            ++covered;
            const QColor c = laid.pixelColor(x, y);
            if (std::abs(qGray(c.rgb()) - qGray(panel.rgb())) > 96)
                ++seen;
        }
    // A head with no covered pixels gives 0 instead of dividing by zero, and so fails the test's
    // limit.
    return covered ? double(seen) / covered : 0;
}

TEST(TrayFrog, TheHeadStandsOutOnABlackPanelAndAWhiteOneInEitherLook) {
    MenuBarIcon::setArtFolder(QStringLiteral(":/Frog/menubar"));
    const MenuBarIcon::ImageRef frame = MenuBarIcon::image(FrogMood::finished, {}, false);
    // The null check comes first, so a missing frame stops the test before it is read.
    ASSERT_TRUE(frame && frame->isTemplate);
    for (const bool dark : {false, true}) {
        // The look does not tell how bright the panel is, so each look's picture is laid on both
        // extremes.
        const QImage head = MenuBarItem::panelPicture(frame->picture, dark);
        // The body alone would vanish on a panel of its own colour; the halo keeps an outline.
        EXPECT_GT(standsOut(head, Qt::black), 0.2) << "dark look " << dark;
        EXPECT_GT(standsOut(head, Qt::white), 0.2) << "dark look " << dark;
    }
}

TEST(PopoverPlacement, WithoutTheIconAtThePanelsEdgeAtTheTraysEnd) {
    const QRect full(0, 0, 1280, 800);
    const QSize size(400, 560);
    struct Case {
        const char *what;
        QRect available;
        QPoint topLeft;
    };
    // The popover keeps 4 pixels from the edges of the free area. It is at the right for a bar at
    // the top or bottom: 1280 - 400 - 4 = 876. A bar at the bottom puts it low, 756 - 560 - 4 =
    // 192. A bar on the left puts it beside the bar at 48 + 4, at the lower end. With no panel it
    // takes the top right corner.
    const Case cases[] = {
        {"GNOME's top bar", QRect(0, 32, 1280, 768), QPoint(876, 36)},
        {"KDE's bottom panel", QRect(0, 0, 1280, 756), QPoint(876, 192)},
        {"a panel on the left", QRect(48, 0, 1232, 800), QPoint(52, 236)},
        {"no panel known", full, QPoint(876, 4)},
    };
    for (const Case &c : cases) {
        const QRect placed = PopoverPanel::placeAtPanel(full, c.available, size);
        EXPECT_EQ(placed.topLeft(), c.topLeft) << c.what;
        EXPECT_TRUE(c.available.contains(placed)) << c.what;
    }
}

TEST(MascotPictures, NotificationsAttachThem) {
    FrogArt::initResources();
    DesktopPoster::setPictureFolder(QString());
    for (FrogPicture picture : allFrogPictures) {
        const auto copy = DesktopPoster::attachment(picture);
        ASSERT_TRUE(copy) << rawValue(picture).toStdString();
        // A path that starts with `:/` exists only inside this process, so the attachment is
        // compared byte for byte with the resource it was made from.
        QFile made(*copy),
            original(QStringLiteral(":/Frog/ready/") + rawValue(picture) + QStringLiteral(".png"));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(made.readAll(), original.readAll());
    }
    // A copy a clean-up removed or cut short is placed again on the next alert.
    const FrogPicture picture = allFrogPictures.front();
    const QString copy = *DesktopPoster::attachment(picture);
    QFile original(QStringLiteral(":/Frog/ready/") + rawValue(picture) + QStringLiteral(".png"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // The first round deletes the copy and the second cuts it to 10 bytes. The second shows that a
    // file merely being there is not enough, and it needs the copy restored by the first.
    for (const bool removed : {true, false}) {
        QFile cleaned(copy);
        if (removed)
            ASSERT_TRUE(cleaned.remove());
        else
            ASSERT_TRUE(cleaned.resize(10));
        // The path stays the same after the repair.
        EXPECT_EQ(DesktopPoster::attachment(picture), copy);
        QFile again(copy);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), bytes) << (removed ? "removed" : "cut short");
    }
    // Takes away the copies this test has placed.
    DesktopPoster::removePictureFiles();
}

} // namespace

namespace {

TEST(MenuBarItem, AnotherWindowOfOursComingForwardClosesThePopover) {
    ItemRig r;
    auto item = r.make();
    item->togglePopover();
    ASSERT_TRUE(item->popoverShown());
    QWidget settings;
    settings.show();
    settings.activateWindow();
    // Activation arrives through the event loop, so the test waits for the popover to close
    // instead of checking right away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item->popoverShown(); }, 2000));
}

} // namespace
