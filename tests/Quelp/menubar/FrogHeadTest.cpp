// The head reader's subset of SVG, the path text, and how a head with moved pupils draws.
#include "Quelp/menubar/FrogHead.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Puts `inside` within the single mask and `outside` before it, so a test picks which side of the
// mask a shape lands on. A given `size` replaces both default attributes, not just one.
QByteArray svg(const QString &inside, const QString &outside = {},
               const QString &size = QStringLiteral("width=\"120\" height=\"84\"")) {
    return (QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + size +
            QStringLiteral(">") + outside + QStringLiteral("<mask id=\"m\">") + inside +
            QStringLiteral("</mask></svg>"))
        .toUtf8();
}

TEST(FrogHead, ReadsOnlyTheShapesInsideAMask) {
    // The only shape stands before an empty mask, so nothing is collected, and a head with no
    // shapes is not usable.
    const FrogHead outside = FrogHead::parse(
        svg({}, QStringLiteral("<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#fff\"/>")));
    EXPECT_TRUE(outside.shapes().isEmpty());
    EXPECT_FALSE(outside.usable());

    const FrogHead grouped = FrogHead::parse(
        svg(QStringLiteral("<rect x=\"0\" y=\"0\" width=\"4\" height=\"4\" fill=\"#fff\"/>"
                           "<g/><ellipse cx=\"9\" cy=\"9\" rx=\"2\" ry=\"1\" fill=\"#000\"/>")));
    // The `<g/>` is noted but does not end the reading: the ellipse after it still counts, which
    // makes two shapes. The note alone is enough to make the head unusable.
    EXPECT_TRUE(grouped.unknown());
    EXPECT_EQ(grouped.shapes().size(), 2);
    EXPECT_FALSE(grouped.usable());
}

TEST(FrogHead, TheColourTextDecidesExactlyAndTheStrokeComesFirst) {
    const FrogHead head = FrogHead::parse(svg(
        QStringLiteral("<path d=\"M0 0 L9 9\" stroke=\"#fff\" stroke-width=\"3\" fill=\"#000\"/>"
                       "<path d=\"M0 0 L9 9\" stroke=\"#000\" fill=\"#fff\"/>"
                       "<rect width=\"3\" height=\"3\" fill=\"#fff\"/>"
                       "<rect width=\"3\" height=\"3\" fill=\"#FFF\"/>"
                       "<rect width=\"3\" height=\"3\" fill=\"#ffffff\"/>"
                       "<rect width=\"3\" height=\"3\"/>")));
    ASSERT_EQ(head.shapes().size(), 6);
    // The first path has a white stroke over a black fill and adds, the second is the reverse and
    // does not: the stroke wins. Of the rectangles only the literal `#fff` adds. `#FFF` and
    // `#ffffff` are the same white but other text, and a missing fill does not count as white.
    const bool adds[] = {true, false, true, false, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(head.shapes()[i].add, adds[i]) << i;
    EXPECT_EQ(head.shapes()[0].stroke, 3.0);
    EXPECT_EQ(head.shapes()[1].stroke, 0.0); // a stroke without a width
    // An empty value means there is no stroke at all, which must stay distinct from the stroke of
    // width 0 above.
    EXPECT_FALSE(head.shapes()[2].stroke.has_value());
}

TEST(FrogHead, WhiteCirclesAfterACutAreThePupils) {
    const FrogHead head = FrogHead::parse(
        svg(QStringLiteral("<circle cx=\"10\" cy=\"10\" r=\"8\" fill=\"#fff\"/>"
                           "<circle cx=\"10\" cy=\"10\" r=\"5\" fill=\"#000\"/>"
                           "<circle cx=\"10\" cy=\"10\" r=\"2\" fill=\"#fff\"/>"
                           "<ellipse cx=\"10\" cy=\"10\" rx=\"2\" ry=\"2\" fill=\"#fff\"/>")));
    ASSERT_EQ(head.shapes().size(), 4);
    // This circle is white like the third, but no black shape comes before it, so it belongs to
    // the head.
    EXPECT_FALSE(head.shapes()[0].pupil);
    EXPECT_FALSE(head.shapes()[1].pupil);
    EXPECT_TRUE(head.shapes()[2].pupil);
    EXPECT_FALSE(head.shapes()[3].pupil); // only circles
}

TEST(FrogHead, PathTextReadsTheSameWithBlanksCommasOrNoSeparator) {
    const QPainterPath expected = FrogHead::path(QStringLiteral("M 1 2 L 3 4 Q 5 6 7 8 Z"));
    // The last spelling leaves out the `L`: a second pair of numbers after `M` goes on as a line,
    // so `M1 2 3 4` equals `M 1 2 L 3 4`.
    for (const QString &d :
         {QStringLiteral("M1,2 L3,4 Q5,6,7,8 Z"), QStringLiteral("M1 2L3 4Q5 6 7 8Z"),
          QStringLiteral("M1 2 3 4 Q5 6 7 8 Z")})
        EXPECT_EQ(FrogHead::path(d), expected) << d.toStdString();
    // Relative and other commands draw nothing; their numbers are skipped.
    const QPainterPath skipped = FrogHead::path(QStringLiteral("m1 2 l3 4 C1 2 3 4 5 6"));
    // isEmpty() also holds for a path with a single move in it, so this shows that no line or
    // curve was added.
    EXPECT_TRUE(skipped.isEmpty());
    // The whole text has to be a number. A unit at the end or a blank in front gives 0, not the 12
    // that could be read from part of it.
    EXPECT_EQ(FrogHead::number(QStringLiteral("12px")), 0);
    EXPECT_EQ(FrogHead::number(QStringLiteral(" 12")), 0);
    EXPECT_EQ(FrogHead::number(QStringLiteral("12.5")), 12.5);
}

TEST(FrogHead, ArtWithoutAWidthIsUnusable) {
    // The rectangle is good white art, so the missing width is the sole reason for the refusal.
    const FrogHead head =
        FrogHead::parse(svg(QStringLiteral("<rect width=\"3\" height=\"3\" fill=\"#fff\"/>"), {},
                            QStringLiteral("height=\"84\"")));
    EXPECT_EQ(head.size().width(), 0);
    EXPECT_FALSE(head.usable());
}

// A white square with a black hole and a white pupil in it: the pupil moves, the hole stays,
// and what was under the head before stays too.
TEST(FrogHead, CutsClearOnlyTheHeadAndThePupilsMove) {
    // The painter is not scaled, so one SVG unit is one pixel. The image holds just the 40 by 20
    // rectangle of the 120 by 84 art.
    const FrogHead head = FrogHead::parse(
        svg(QStringLiteral("<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"#fff\"/>"
                           "<rect x=\"10\" y=\"5\" width=\"20\" height=\"10\" fill=\"#000\"/>"
                           "<circle cx=\"20\" cy=\"10\" r=\"3\" fill=\"#fff\"/>")));
    ASSERT_TRUE(head.usable());
    // Each call starts from a fresh blue image. A cut that erased the target itself would leave a
    // see-through pixel instead of blue.
    auto draw = [&](double eyes) {
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        QPainter painter(&image);
        head.draw(painter, Qt::black, eyes);
        return image;
    };
    const QImage still = draw(0);
    EXPECT_EQ(still.pixelColor(2, 2), QColor(Qt::black));   // head
    EXPECT_EQ(still.pixelColor(12, 7), QColor(Qt::blue));   // the hole shows what was behind
    EXPECT_EQ(still.pixelColor(20, 10), QColor(Qt::black)); // pupil in the middle
    // The pupil's centre goes from 20 to 14, and with radius 3 it spans 11 to 17. That is still
    // inside the hole, which starts at 10, so both checked pixels lie in the hole and only the
    // pupil decides their colour.
    const QImage glance = draw(-6);
    EXPECT_EQ(glance.pixelColor(20, 10), QColor(Qt::blue));  // the pupil left the middle
    EXPECT_EQ(glance.pixelColor(14, 10), QColor(Qt::black)); // and sits 6 to the left
    EXPECT_EQ(glance.pixelColor(2, 2), QColor(Qt::black));
}

} // namespace
