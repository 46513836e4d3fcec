// Digits in equal cells: with a font whose digits differ in width (Cantarell, the GNOME
// desktop's font, draws "1" much narrower than "0"), numbers of the same digit count still take
// the same width, on one line and wrapped, and other characters keep their own widths.
#include "Quelp/look/MonoDigitsLabel.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The font of the cases; the case stops when the machine lacks it (scripts/setup installs it).
QFont unevenDigits() {
    QFont font(QStringLiteral("Cantarell"));
    font.setPointSizeF(18);
    return font;
}

bool digitsDiffer(const QFont &font) {
    const QFontMetricsF metrics(font);
    return QFontInfo(font).family() == QStringLiteral("Cantarell") &&
           metrics.horizontalAdvance(u'1') + 1 < metrics.horizontalAdvance(u'0');
}

// The columns where `image` has ink.
std::pair<int, int> inkColumns(const QImage &image) {
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(MonoDigitsLabel, NumbersOfOneDigitCountAreOneWidth) {
    const QFont font = unevenDigits();
    ASSERT_TRUE(digitsDiffer(font)) << "Cantarell (fonts-cantarell) is needed: scripts/setup";
    const std::pair<const char *, const char *> rows[] = {
        {"1", "0"},
        {"111", "808"},
        {"11 messages since 11:11", "48 messages since 20:08"},
        {"Resets in 1 h 11 min", "Resets in 9 h 40 min"},
        {"1,111", "8,000"},
    };
    for (const auto &[narrow, wide] : rows) {
        SCOPED_TRACE(narrow);
        const QString a = QString::fromUtf8(narrow);
        const QString b = QString::fromUtf8(wide);
        ASSERT_LT(QFontMetricsF(font).horizontalAdvance(a) + 0.5,
                  QFontMetricsF(font).horizontalAdvance(b));
        EXPECT_NEAR(MonoDigitsLabel::lineWidth(a, font), MonoDigitsLabel::lineWidth(b, font), 0.01);
        MonoDigitsLabel first(a);
        MonoDigitsLabel second(b);
        first.setFont(font);
        second.setFont(font);
        EXPECT_EQ(first.sizeHint().width(), second.sizeHint().width());
    }
    // A digit's cell is the widest digit's advance; other characters keep their own widths.
    EXPECT_NEAR(MonoDigitsLabel::lineWidth(QStringLiteral("1111"), font),
                4 * MonoDigitsLabel::cellWidth(font), 0.01);
    EXPECT_NEAR(MonoDigitsLabel::lineWidth(QStringLiteral("minutes"), font),
                QFontMetricsF(font).horizontalAdvance(QStringLiteral("minutes")), 0.01);
}

TEST(MonoDigitsLabel, WrapsLikeALabelAndDrawsTheDigitsInTheirCells) {
    const QFont font = unevenDigits();
    ASSERT_TRUE(digitsDiffer(font)) << "Cantarell (fonts-cantarell) is needed: scripts/setup";
    MonoDigitsLabel label(QStringLiteral("11 messages since 11:11"));
    label.setFont(font);
    label.setWordWrap(true);
    const int lineHeight = QFontMetrics(font).lineSpacing();
    EXPECT_EQ(label.heightForWidth(label.sizeHint().width()), label.sizeHint().height());
    EXPECT_GE(label.heightForWidth(label.minimumSizeHint().width()), 3 * lineHeight);

    // What is drawn is as wide as what was measured: "111" reaches into the third cell, past
    // where a plain "111" ends.
    label.setWordWrap(false);
    label.setText(QStringLiteral("111"));
    label.resize(label.sizeHint() + QSize(20, 0));
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.setAttribute(Qt::WA_TranslucentBackground);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto [first, last] = inkColumns(image);
    ASSERT_LT(first, last);
    const qreal cell = MonoDigitsLabel::cellWidth(font);
    EXPECT_GT(last, 2 * cell);
    EXPECT_GT(last - first, QFontMetricsF(font).horizontalAdvance(QStringLiteral("111")));
}

} // namespace
