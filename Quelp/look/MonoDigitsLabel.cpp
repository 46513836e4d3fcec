/*
 * Draws plain text with evenly wide digits by adding letter spacing to the narrow ones.
 * digitFormats works out that spacing from cellWidth, and both lineWidth and layOut hand it to a
 * QTextLayout. The size hints, heightForWidth and paintEvent go through these two, so what is
 * measured matches what is painted. No layout is kept between calls: each one starts again from
 * the current text, font and alignment.
 */
#include "Quelp/look/MonoDigitsLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// A line width no text reaches: the text's natural width is measured in it.
constexpr qreal unlimited = 1e6;

} // namespace

MonoDigitsLabel::MonoDigitsLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    // paintEvent draws text() verbatim, so QLabel must not take text that looks like markup for
    // rich text.
    setTextFormat(Qt::PlainText);
}

qreal MonoDigitsLabel::cellWidth(const QFont &font) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

QList<QTextLayout::FormatRange> MonoDigitsLabel::digitFormats(const QString &text,
                                                              const QFont &font) {
    const QFontMetricsF metrics(font);
    const qreal cell = cellWidth(font);
    QList<QTextLayout::FormatRange> formats;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isDigit())
            continue;
        // With a cell of 10 pixels and a "1" that advances 6, the "1" gets 4 pixels of spacing.
        // The widest digit gets 0 and needs no range. isDigit also accepts digits of other
        // scripts, while the cell is measured on 0 to 9 alone, so one of those can be wider than
        // the cell and is then left as it is.
        const qreal extra = cell - metrics.horizontalAdvance(text.at(i));
        if (extra <= 0)
            continue;
        // Absolute letter spacing widens each glyph of its range by that many pixels; a run of
        // the same digit shares one range.
        if (!formats.isEmpty()) {
            QTextLayout::FormatRange &last = formats.last();
            // In "11:10" the first two digits share the range at 0 with length 2. The "1" at index
            // 3 starts a new range, because the last one ended at 2.
            if (last.start + last.length == i && text.at(i - 1) == text.at(i)) {
                ++last.length;
                continue;
            }
        }
        QTextCharFormat format;
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(extra);
        formats.append({int(i), 1, format});
    }
    return formats;
}

qreal MonoDigitsLabel::lineWidth(const QString &text, const QFont &font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(digitFormats(text, font));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setLineWidth(unlimited);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

// The caller owns the layout, so paintEvent can draw the very lines that were measured here. A
// negative width turns wrapping off even for a wrapping label.
QSizeF MonoDigitsLabel::layOut(QTextLayout &layout, qreal width) const {
    const QString shown = text();
    layout.setText(shown);
    layout.setFont(font());
    // QTextLayout knows nothing of the widget's direction, so left and right are swapped here for
    // a right-to-left layout.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()));
    option.setWrapMode(wordWrap() && width >= 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(digitFormats(shown, font()));
    const QFontMetricsF metrics(font());
    layout.beginLayout();
    qreal height = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set first: it decides which text falls on this line and so where the
        // next createLine begins.
        line.setLineWidth(width >= 0 ? width : unlimited);
        line.setPosition(QPointF(0, height));
        height += metrics.lineSpacing();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, std::max(height, metrics.height())};
}

QSize MonoDigitsLabel::sizeHint() const {
    QTextLayout layout;
    // No width limit, so a wrapping label also prefers to have its whole text on one line.
    const QSizeF size = layOut(layout, -1);
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))).grownBy(margins);
}

QSize MonoDigitsLabel::minimumSizeHint() const {
    // A wrapping label may be as narrow as its longest word; one that does not, as its text.
    if (!wordWrap())
        return sizeHint();
    const QStringList words = text().split(u' ', Qt::SkipEmptyParts);
    qreal widest = 0;
    for (const QString &word : words)
        widest = std::max(widest, lineWidth(word, font()));
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(widest)), QFontMetrics(font()).height()).grownBy(margins);
}

bool MonoDigitsLabel::hasHeightForWidth() const {
    return wordWrap();
}

int MonoDigitsLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // The text gets only the width between the margins; the top and bottom margins are added back
    // to the height below.
    const QSizeF size = layOut(layout, width - margins.left() - margins.right());
    return int(std::ceil(size.height())) + margins.top() + margins.bottom();
}

void MonoDigitsLabel::paintEvent(QPaintEvent *) {
    const QRect area = contentsRect();
    QTextLayout layout;
    // Horizontal alignment happens inside the layout, which is given the full width; only the
    // vertical offset is left to do here. Text 18 high in an area of 40 starts 11 below the top
    // when centred and 22 below when aligned to the bottom.
    const QSizeF size = layOut(layout, area.width());
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - size.height()) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - size.height();
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}
