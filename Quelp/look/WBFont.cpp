/*
 * Gives widgets their fonts, secondary colour and indicator sizes. apply and secondary record the
 * request as dynamic properties on the widget and style it at once; restyle reads those properties
 * back later and works out the result for a new look. Each font starts again from the style's
 * unscaled size, so repeated changes of scale do not add up. A widget without the properties keeps
 * its font and palette, but a check box or radio button has its indicator sized all the same.
 */
#include "Quelp/look/WBFont.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>
#include <cmath>

namespace {

const char *styleProperty = "wbTextStyle";
const char *weightProperty = "wbFontWeight";
const char *monoProperty = "wbMonoDigits";
const char *secondaryProperty = "wbSecondary";

QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::regular:
        return QFont::Normal;
    case FontWeight::medium:
        return QFont::Medium;
    case FontWeight::semibold:
        return QFont::DemiBold;
    case FontWeight::bold:
        break;
    }
    return QFont::Bold;
}

// A check box's or radio button's box grows with the text beside it. The style draws its own
// indicator in the larger square; only the size is set, from the application style's own
// side (the widget's style, once it has the sheet, would answer with the sheet's).
void sizeIndicator(QWidget *widget, const Look &look) {
    // Other kinds of widget leave here untouched. The answer also picks the metric and the
    // selector below, as the two kinds have separate ones.
    const bool check = qobject_cast<QCheckBox *>(widget) != nullptr;
    if (!check && !qobject_cast<QRadioButton *>(widget))
        return;
    const int side = WBFont::indicatorSize(
        QApplication::style()->pixelMetric(check ? QStyle::PM_IndicatorWidth
                                                 : QStyle::PM_ExclusiveIndicatorWidth,
                                           nullptr, widget),
        look.scale);
    const QString sheet =
        QStringLiteral("%1::indicator { width: %2px; height: %2px; }")
            .arg(check ? QStringLiteral("QCheckBox") : QStringLiteral("QRadioButton"))
            .arg(side);
    // Setting a sheet makes Qt polish the widget again, so an unchanged one is left alone.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

void restyleOne(QWidget *widget, const Look &look) {
    sizeIndicator(widget, look);
    const QVariant style = widget->property(styleProperty);
    if (style.isValid()) {
        // An invalid value means that no weight was asked for, and font() then takes the style's
        // default.
        const QVariant weight = widget->property(weightProperty);
        widget->setFont(WBFont::font(
            TextStyle(style.toInt()),
            weight.isValid() ? std::optional<FontWeight>(FontWeight(weight.toInt())) : std::nullopt,
            widget->property(monoProperty).toBool(), look.scale));
    }
    // Works on a copy of the widget's palette so that its other roles survive. Both roles are set
    // because labels draw with WindowText and text fields with Text.
    if (widget->property(secondaryProperty).toBool()) {
        QPalette palette = widget->palette();
        const QColor color = Palette::secondaryText(look);
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        widget->setPalette(palette);
    }
}

} // namespace

namespace WBFont {

double baseSize(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 18;
    case TextStyle::title3:
        return 15;
    // The same size for both; their default weights tell them apart.
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::subheadline:
        return 11.5;
    case TextStyle::callout:
        return 12.5;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        break;
    }
    return 11;
}

FontWeight defaultWeight(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
    case TextStyle::title:
    case TextStyle::title2:
    case TextStyle::title3:
    case TextStyle::headline:
        return FontWeight::semibold;
    default:
        return FontWeight::regular;
    }
}

// Rounds to the nearest pixel instead of cutting off: 13 at 1.45 is 18.85 and gives 19, not 18.
int indicatorSize(int standard, double scale) {
    return int(std::lround(standard * scale));
}

double pointSize(TextStyle style, double scale) {
    return baseSize(style) * scale;
}

QFont font(TextStyle style, std::optional<FontWeight> weight, bool monoDigits, double scale) {
    QFont result = QApplication::font();
    result.setPointSizeF(pointSize(style, scale));
    result.setWeight(qtWeight(weight.value_or(defaultWeight(style))));
    // The hint is handed back as it was; only the matching strategy changes.
    if (monoDigits)
        result.setStyleHint(result.styleHint(), QFont::PreferMatch);
    return result;
}

QFont baseFont(double scale) {
    return font(TextStyle::body, FontWeight::regular, false, scale);
}

// Glyphs are drawn at whole pixel sizes, so a font scaled by width / full can still be a little
// too wide: the size goes on down in small steps until the text fits or the floor is reached.
QFont shrunkToFit(const QFont &font, const QString &text, qreal width, qreal smallestScale) {
    QFont shown = font;
    // Captures the font by reference, so each call measures the size set last.
    const auto advance = [&] { return QFontMetricsF(shown).horizontalAdvance(text); };
    const qreal full = advance();
    // Empty text has no width and returns here, which also keeps the division below from dividing
    // by zero.
    if (full <= width || full <= 0)
        return shown;
    const qreal smallest = font.pointSizeF() * smallestScale;
    // A 13-point text 200 wide, with 150 to fit in and a smallest scale of 0.7, has its floor at
    // 9.1 and starts at 13 * 150 / 200 = 9.75. If that is still too wide it tries 9.5, 9.25 and
    // then 9.1, where it stops even if the text does not fit; the caller has to be ready to cut
    // it.
    qreal size = std::max(smallest, font.pointSizeF() * width / full);
    shown.setPointSizeF(size);
    while (size > smallest && advance() > width) {
        size = std::max(smallest, size - 0.25);
        shown.setPointSizeF(size);
    }
    return shown;
}

void apply(QWidget *widget, TextStyle style, std::optional<FontWeight> weight, bool monoDigits) {
    widget->setProperty(styleProperty, int(style));
    // Setting an invalid QVariant removes a dynamic property, so a weight from an earlier apply
    // does not linger when this one gives none.
    widget->setProperty(weightProperty, weight ? QVariant(int(*weight)) : QVariant());
    widget->setProperty(monoProperty, monoDigits);
    restyleOne(widget, Palette::lookOf(widget));
}

void secondary(QWidget *widget) {
    widget->setProperty(secondaryProperty, true);
    // Runs the full restyling, so a text style applied earlier is set again along with the colour.
    restyleOne(widget, Palette::lookOf(widget));
}

void link(QWidget *widget) {
    widget->setCursor(Qt::PointingHandCursor);
}

void restyle(QWidget *root, const Look &look) {
    // findChildren leaves out the root itself, so it is styled separately; the search then reaches
    // widgets at every depth.
    restyleOne(root, look);
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *child : children)
        restyleOne(child, look);
}

} // namespace WBFont
