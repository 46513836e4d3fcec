// A line that shrinks before it is cut: every width down to the floor shows the whole text, in
// the desktop's monospaced font (the phone set-up's channel name) and its ordinary one.
#include "Quelp/look/WBFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

TEST(ShrinkToFit, TheWholeTextFitsAtEveryWidthDownToTheFloor) {
    const QString name = QStringLiteral("maple-otter-cozy-bread-0427");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(18);
    QFont plain;
    plain.setPointSizeF(15);
    plain.setWeight(QFont::DemiBold);
    for (const QFont &font : {mono, plain}) {
        const qreal full = QFontMetricsF(font).horizontalAdvance(name);
        EXPECT_EQ(WBFont::shrunkToFit(font, name, full + 10, 0.6), font) << "fits already";
        for (qreal width = full; width >= full * 0.6; width -= 3) {
            const QFont fitted = WBFont::shrunkToFit(font, name, width, 0.6);
            EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(name), width)
                << font.family().toStdString() << " at " << width;
            EXPECT_EQ(QFontMetricsF(fitted).elidedText(name, Qt::ElideRight, width), name);
        }
        const QFont floor = WBFont::shrunkToFit(font, name, full * 0.3, 0.6);
        EXPECT_DOUBLE_EQ(floor.pointSizeF(), font.pointSizeF() * 0.6) << "then it is cut";
    }
}

} // namespace
