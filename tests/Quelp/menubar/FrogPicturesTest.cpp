// The mascot pictures among the resources, their movement, and the view's square.
#include "Quelp/menubar/FrogPictures.h"
#include "Quelp/menubar/FrogView.h"

#include <gtest/gtest.h>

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

} // namespace
