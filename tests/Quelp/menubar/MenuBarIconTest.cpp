// The tray head's animation against its numbers, the frame cache, and the fallback.
#include "Quelp/menubar/MenuBarIcon.h"
#include "Quelp/menubar/FrogArt.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using MenuBarIcon::Pose;

// A pose without a value means there is nothing to move at that time, either because the mood
// keeps still or because its motion has run out.
TEST(MenuBarIconPose, FollowsEachMoodsMotion) {
    struct Case {
        FrogMood mood;
        double t;
        std::optional<Pose> pose;
    };
    // Working and needsYou repeat, after 2.6 and 2.8 seconds: the rows with a sum must give the
    // same pose as the time without the full cycle. Finished runs once, with a lift of 2.3 and
    // later a lower one of 1.4, and has no pose from 0.9 seconds on.
    const Case cases[] = {
        {FrogMood::working, 0, Pose{0, 0, 1}},
        {FrogMood::working, 1.1, Pose{-4, 0, 1}}, // halfway through the glance
        {FrogMood::working, 1.5, Pose{-8, 0, 1}},
        {FrogMood::working, 2.6 + 1.5, Pose{-8, 0, 1}},
        {FrogMood::finished, 0.225, Pose{0, 2.3, 1}},
        {FrogMood::finished, 0.675, Pose{0, 1.4, 1}},
        {FrogMood::finished, 0.9, std::nullopt},
        {FrogMood::needsYou, 0.6, Pose{0, 0, 0.86}},
        {FrogMood::needsYou, 1.5, Pose{0, 0, 1}},
        {FrogMood::needsYou, 2.8 + 0.6, Pose{0, 0, 0.86}},
        {FrogMood::sleepy, 0, std::nullopt},
        {FrogMood::careful, 1, std::nullopt},
        {FrogMood::stop, 5, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto pose = MenuBarIcon::pose(c.mood, c.t);
        // This must stay an ASSERT: once both sides agree on having a value, the check of `pose`
        // below also covers the reads from `c.pose`.
        ASSERT_EQ(pose.has_value(), c.pose.has_value()) << rawValue(c.mood).toStdString() << c.t;
        if (pose) {
            EXPECT_NEAR(pose->eyes, c.pose->eyes, 1e-9) << c.t;
            EXPECT_NEAR(pose->lift, c.pose->lift, 1e-9) << c.t;
            EXPECT_NEAR(pose->scale, c.pose->scale, 1e-9) << c.t;
        }
    }
}

// Each distinct pose is a frame of its own to draw and keep, so the motions have to move in steps.
// The lists compare doubles exactly, so two values that differ only by rounding would count twice
// and break the totals.
TEST(MenuBarIconPose, HasFewDistinctFrames) {
    QList<double> eyes, lifts, scales;
    // Steps of a millisecond up to 2.999 seconds cover a full cycle of both repeating moods.
    // Finished gives no pose for the later part, which the test of `p` skips.
    for (int i = 0; i < 3000; ++i) {
        const double t = i / 1000.0;
        if (const auto p = MenuBarIcon::pose(FrogMood::working, t); p && !eyes.contains(p->eyes))
            eyes << p->eyes;
        if (const auto p = MenuBarIcon::pose(FrogMood::finished, t); p && !lifts.contains(p->lift))
            lifts << p->lift;
        if (const auto p = MenuBarIcon::pose(FrogMood::needsYou, t);
            p && !scales.contains(p->scale))
            scales << p->scale;
    }
    // The eyes go from 0 to -8, and 17 values fit steps of a half: 8 / 0.5 + 1. In the same way 15
    // scales fit steps of 0.01 from 0.86 to 1.
    EXPECT_EQ(eyes.size(), 17);
    EXPECT_LE(lifts.size(), 24);
    EXPECT_EQ(scales.size(), 15);
}

TEST(MenuBarIconImage, KeepsEveryFrameAsTheSameObject) {
    // The art folder is shared by the whole process, so the test sets the one it needs instead of
    // relying on what ran before.
    MenuBarIcon::setArtFolder(QStringLiteral(":/Frog/menubar"));
    for (FrogMood mood : allFrogMoods)
        EXPECT_NE(MenuBarIcon::art(mood), nullptr) << rawValue(mood).toStdString();
    const auto first = MenuBarIcon::image(FrogMood::working, Pose{-3, 0, 1}, false);
    EXPECT_EQ(MenuBarIcon::image(FrogMood::working, Pose{-3, 0, 1}, false), first);
    // A template frame carries no colours of its own, so the dark flag makes no difference and
    // both looks share one frame. The amber head below is no template and needs one frame for each
    // look.
    EXPECT_EQ(MenuBarIcon::image(FrogMood::working, Pose{-3, 0, 1}, true), first);
    EXPECT_TRUE(first->isTemplate);
    // Half a unit of eye movement is already another frame.
    EXPECT_NE(MenuBarIcon::image(FrogMood::working, Pose{-3.5, 0, 1}, false), first);

    const auto light = MenuBarIcon::image(FrogMood::needsYou, {}, false);
    const auto dark = MenuBarIcon::image(FrogMood::needsYou, {}, true);
    EXPECT_NE(light, dark);
    EXPECT_FALSE(light->isTemplate);
    EXPECT_FALSE(dark->isTemplate);
    EXPECT_EQ(light->description, QStringLiteral("Quelp"));
    EXPECT_EQ(first->picture.size(), QSize(46, 40));

    // The amber in each appearance, somewhere on the head.
    auto has = [](const QImage &image, QColor colour) {
        // Soft edges blend the colour, so only fully opaque pixels count, and one is enough. rgb()
        // brings both colours to 8 bits a channel, so the 0.8 given as a float compares as 204.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == colour.rgb() &&
                    image.pixelColor(x, y).alpha() == 255)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(dark->picture, QColor::fromRgbF(1.0f, 0.8f, 0.22f)));
    EXPECT_TRUE(has(light->picture, QColor::fromRgbF(0.72f, 0.46f, 0.0f)));
}

TEST(MenuBarIconImage, UnusableArtFallsBackForThatMoodOnly) {
    FrogArt::initResources();
    const QString folder = TestEnv::home() + QStringLiteral("/art");
    QDir().mkpath(folder);
    for (FrogMood mood : allFrogMoods) {
        // QFile::copy() does not overwrite, so a broken file left by an earlier run would
        // otherwise stay in place of the good art.
        QFile::remove(folder + QStringLiteral("/quelp-menubar-") + rawValue(mood) +
                      QStringLiteral(".svg"));
        QFile::copy(QStringLiteral(":/Frog/menubar/quelp-menubar-") + rawValue(mood) +
                        QStringLiteral(".svg"),
                    folder + QStringLiteral("/quelp-menubar-") + rawValue(mood) +
                        QStringLiteral(".svg"));
    }
    auto write = [&](FrogMood mood, const QByteArray &data) {
        const QString path =
            folder + QStringLiteral("/quelp-menubar-") + rawValue(mood) + QStringLiteral(".svg");
        // A file copied from the resources keeps their read-only permission, and opening it for
        // writing could fail. Removing it first lets a new one be made.
        QFile::remove(path);
        QFile file(path);
        // A failing ASSERT here leaves only the lambda; the test itself goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    // Four moods fail in four ways: stop has no file, careful has an unknown element beside a good
    // rectangle, sleepy has a width of 0, and finished is not well-formed XML.
    QFile::remove(folder + QStringLiteral("/quelp-menubar-stop.svg"));
    write(FrogMood::careful, "<svg width=\"10\" height=\"10\"><mask><g/><rect width=\"5\" "
                             "height=\"5\" fill=\"#fff\"/></mask></svg>");
    write(FrogMood::sleepy, "<svg width=\"0\" height=\"10\"><mask><rect width=\"5\" height=\"5\" "
                            "fill=\"#fff\"/></mask></svg>");
    write(FrogMood::finished, "<svg width=\"10\" <mask>");
    // The folder is set once all the files are in their final state, so no art can come from the
    // good copies that were replaced.
    MenuBarIcon::setArtFolder(folder);
    const auto fallback = MenuBarIcon::fallback();
    for (FrogMood mood : {FrogMood::stop, FrogMood::careful, FrogMood::sleepy, FrogMood::finished})
        EXPECT_EQ(MenuBarIcon::image(mood, {}, false), fallback) << rawValue(mood).toStdString();
    // These two still have their good copies, so a bad neighbour in the same folder must not
    // affect them.
    for (FrogMood mood : {FrogMood::working, FrogMood::needsYou})
        EXPECT_NE(MenuBarIcon::image(mood, {}, false), fallback) << rawValue(mood).toStdString();
    // The setting outlives this test, so it goes back to the built-in art for those that follow.
    MenuBarIcon::setArtFolder(QStringLiteral(":/Frog/menubar"));
}

} // namespace

namespace {

// Every head at the tray's size and four times larger, on a light and a dark panel, and the
// frames of each motion, for a person to look at.
TEST(MenuBarIconImage, ScreenshotOfEveryHead) {
    MenuBarIcon::setArtFolder(QStringLiteral(":/Frog/menubar"));
    const int cell = 100;
    // One column for each mood. The upper 200 pixels are the light panel and the lower 200 the
    // dark one.
    QImage sheet(cell * 6, cell * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&sheet);
    painter.fillRect(0, cell * 2, sheet.width(), cell * 2, QColor(0x26, 0x26, 0x26));
    int column = 0;
    for (FrogMood mood : allFrogMoods) {
        for (int row = 0; row < 2; ++row) {
            const bool dark = row == 1;
            MenuBarIcon::ImageRef image = MenuBarIcon::image(mood, {}, dark);
            // QImage shares its pixels until written to, so the tint below goes into a copy and
            // the kept frame stays as it was.
            QImage picture = image->picture;
            if (image->isTemplate) {
                QPainter tint(&picture);
                // SourceIn keeps the head's alpha and replaces its colour, so the fill takes the
                // shape of the head.
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(picture.rect(),
                              dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1E, 0x1E, 0x1E));
            }
            const int top = row * cell * 2;
            // With a ratio of 1 the 46 by 40 picture covers as many pixels on the sheet, and the
            // offset of 27 centres it: (100 - 46) / 2.
            picture.setDevicePixelRatio(1);
            painter.drawImage(QPoint(column * cell + 27, top + 10), picture);
            painter.drawImage(QRect(column * cell + 4, top + 60, 92, 80), picture);
        }
        ++column;
    }
    painter.end();
    const QString dir = TestEnv::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/tray-heads.png")));

    QImage frames(46 * 17, 40 * 3, QImage::Format_ARGB32_Premultiplied);
    frames.fill(Qt::white);
    QPainter framePainter(&frames);
    const FrogMood moving[] = {FrogMood::working, FrogMood::finished, FrogMood::needsYou};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 17; ++i) {
            // The 17 frames run from 0 to 2.4 seconds. Once the hops are over, finished has no
            // pose, and the default one fills the rest of its row.
            const auto pose = MenuBarIcon::pose(moving[row], i * 0.15);
            QImage picture = MenuBarIcon::image(moving[row], pose.value_or(Pose{}), false)->picture;
            picture.setDevicePixelRatio(1);
            framePainter.drawImage(QPoint(i * 46, row * 40), picture);
        }
    framePainter.end();
    EXPECT_TRUE(frames.save(dir + QStringLiteral("/tray-frames.png")));
}

} // namespace
