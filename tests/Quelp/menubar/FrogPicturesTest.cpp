// The mascot pictures among the resources, their movement, and the view's square.
#include "Quelp/menubar/FrogPictures.h"
#include "Quelp/menubar/FrogView.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

TEST(FrogPictures, EveryPictureIsAmongTheResources) {
    for (FrogPicture picture : allFrogPictures) {
        const auto file = FrogPictures::url(picture);
        ASSERT_TRUE(file) << rawValue(picture).toStdString();
        EXPECT_EQ(*file,
                  QStringLiteral(":/Frog/ready/") + rawValue(picture) + QStringLiteral(".png"));
        const QImage image = FrogPictures::image(picture);
        EXPECT_EQ(image.size(), QSize(256, 256));
        EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0) << "a see-through corner";
    }
    EXPECT_EQ(frogPictureFromRaw(QStringLiteral("hey-you")), FrogPicture::heyYou);
    EXPECT_FALSE(frogPictureFromRaw(QStringLiteral("heyYou")));
}

TEST(FrogPictures, MovementsFollowTheirNumbers) {
    using FrogPictures::movement;
    EXPECT_NEAR(movement(FrogPicture::success, 0.275).lift, 0.045, 1e-9);
    EXPECT_NEAR(movement(FrogPicture::success, 0.275).lift * 96, 4.32, 1e-9);
    EXPECT_EQ(movement(FrogPicture::success, 1.0), FrogPictures::Movement{});
    EXPECT_NEAR(movement(FrogPicture::sleepy, 2).scale, 1.014, 1e-12);
    EXPECT_EQ(movement(FrogPicture::sleepy, 0).scale, 1);
    EXPECT_NEAR(movement(FrogPicture::heyYou, 4.2).rotation,
                movement(FrogPicture::heyYou, 0.2).rotation, 1e-9);
    EXPECT_NEAR(movement(FrogPicture::heyYou, 0.2).rotation, 0.8419, 1e-3);
    EXPECT_EQ(movement(FrogPicture::heyYou, 2), FrogPictures::Movement{});
    EXPECT_NEAR(movement(FrogPicture::happyDance, 0.2).rotation, 2.2917, 1e-4);
    EXPECT_NEAR(movement(FrogPicture::happyDance, 0.2).lift, 0.01833, 1e-5);
    EXPECT_EQ(movement(FrogPicture::happyDance, 2.4), FrogPictures::Movement{});
    EXPECT_EQ(movement(FrogPicture::thinking, 0.3), FrogPictures::Movement{});
}

TEST(FrogView, DrawsInASquareOfAtLeast96AndMovesOnlyWhenAllowed) {
    FrogView small(FrogPicture::sleepy, 40, false);
    EXPECT_EQ(small.sizeHint(), QSize(96, 96));
    FrogView big(FrogPicture::success, 128, false);
    EXPECT_EQ(big.sizeHint(), QSize(128, 128));
    small.show();
    EXPECT_TRUE(small.animating());
    small.setReduceMotion(true);
    EXPECT_FALSE(small.animating());
    FrogView still(FrogPicture::thinking, 104, false);
    still.show();
    EXPECT_FALSE(still.animating());
    still.hide();
    small.setReduceMotion(false);
    small.hide();
    EXPECT_FALSE(small.animating());
}

// A frame is due only when the picture has moved visibly since the last one, and never once
// the frog keeps still for good.
TEST(FrogView, TheNextFrameComesWhenThePictureHasMovedVisibly) {
    struct Case {
        FrogPicture picture;
        double t;
        std::optional<double> atLeast; // none: no frame is due any more
        double atMost;
    };
    const Case cases[] = {
        {FrogPicture::sleepy, 0, 0.0, 1.0}, // the breath begins slowly
        {FrogPicture::sleepy, 1, 1.0, 1.5}, // a few frames further halfway
        {FrogPicture::success, 0.2, 0.2, 0.3},
        {FrogPicture::success, 1.0, std::nullopt, 0},
        {FrogPicture::heyYou, 0.1, 0.1, 0.2},
        {FrogPicture::heyYou, 1.7, 4.0, 4.2}, // still until the next wiggle
        {FrogPicture::happyDance, 2.5, std::nullopt, 0},
        {FrogPicture::thinking, 0, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const auto next = FrogView::nextVisibleChange(c.picture, c.t, 104);
        const std::string name = rawValue(c.picture).toStdString() + " at " + std::to_string(c.t);
        ASSERT_EQ(next.has_value(), c.atLeast.has_value()) << name;
        if (!next)
            continue;
        EXPECT_GT(*next, *c.atLeast) << name;
        EXPECT_LE(*next, c.atMost) << name;
        EXPECT_GE(*next - c.t, 1.0 / FrogView::framesPerSecond - 1e-9) << name;
    }
}

// A hidden view or a frog that keeps still waits for nothing; a frog between two wiggles waits
// for the next one, not for every frame until then.
TEST(FrogView, NothingRunsWhileHiddenOrStill) {
    FrogView hop(FrogPicture::success, 104, false);
    hop.show();
    EXPECT_TRUE(hop.animating());
    hop.setClockForTest(1.5);
    EXPECT_FALSE(hop.animating()) << "the hop is over";

    FrogView wiggle(FrogPicture::heyYou, 104, false);
    wiggle.show();
    wiggle.setClockForTest(2.0);
    ASSERT_TRUE(wiggle.animating());
    ASSERT_TRUE(wiggle.nextFrameIn());
    EXPECT_GT(*wiggle.nextFrameIn(), 2.0);
    wiggle.hide();
    EXPECT_FALSE(wiggle.animating());
    EXPECT_FALSE(wiggle.nextFrameIn());

    QCoreApplication::processEvents();
    const int before = FrogView::framesDrawn();
    hop.update();
    wiggle.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(FrogView::framesDrawn(), before + 1) << "only the visible frog draws";
}

// The smooth scaling of a picture is made once per size, whatever the number of views and
// frames.
TEST(FrogView, ScalesEachPictureOncePerSize) {
    const int before = FrogView::scalingsMade();
    FrogView first(FrogPicture::happyDance, 117, false);
    FrogView second(FrogPicture::happyDance, 117, false);
    for (double t : {0.0, 0.1, 0.2, 0.3, 3.0}) {
        first.setClockForTest(t);
        second.setClockForTest(t);
        (void)first.grab();
        (void)second.grab();
    }
    EXPECT_EQ(FrogView::scalingsMade(), before + 1);
    FrogView larger(FrogPicture::happyDance, 131, false);
    (void)larger.grab();
    (void)larger.grab();
    EXPECT_EQ(FrogView::scalingsMade(), before + 2);
}

// Each moved frame is drawn once per size and kept: the next cycle of the wiggle, and a second
// view of it, show the frames already made; still moments make none.
TEST(FrogView, KeepsEachMovedFrame) {
    FrogView wiggle(FrogPicture::heyYou, 109, false);
    FrogView again(FrogPicture::heyYou, 109, false);
    const int before = FrogView::movedFramesMade();
    for (double t : {0.1, 0.2, 0.3})
        (void)(wiggle.setClockForTest(t), wiggle.grab());
    EXPECT_EQ(FrogView::movedFramesMade(), before + 3);
    for (double t : {4.1, 4.2, 8.3, 2.0, 3.0})
        (void)(wiggle.setClockForTest(t), wiggle.grab());
    for (double t : {0.1, 0.2})
        (void)(again.setClockForTest(t), again.grab());
    EXPECT_EQ(FrogView::movedFramesMade(), before + 3);
    FrogView other(FrogPicture::heyYou, 121, false);
    (void)(other.setClockForTest(0.1), other.grab());
    EXPECT_EQ(FrogView::movedFramesMade(), before + 4);
}

} // namespace
