#pragma once

#include <QFont>
#include <optional>

class QWidget;
struct Look;

// The text styles every view picks from.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

enum class FontWeight { regular, medium, semibold, bold };

// Every text's font: a fixed point size per style, times the look's scale, in the style's own
// weight unless one is given. Widgets carry their style as properties, so that the root sets
// their fonts again when the text size changes.
namespace WBFont {

// Size before scaling: large title 26, title 22, title 2 18, title 3 15, headline and body 13,
// subheadline 11.5, callout 12.5, footnote and the captions 11.
double baseSize(TextStyle style);
// Semibold for headline and the titles, regular otherwise.
FontWeight defaultWeight(TextStyle style);
double pointSize(TextStyle style, double scale);
// The side of a check box's or radio button's box at a scale, from the style's own side.
int indicatorSize(int standard, double scale);
// The system font at that size and weight. Qt gives no way to ask a font for its tabular
// digits, so `monoDigits` only records the wish here; a MonoDigitsLabel carrying the style
// draws its digits in equal cells.
QFont font(TextStyle style, std::optional<FontWeight> weight, bool monoDigits, double scale);
// The root's base font: the system font at 13 × scale, regular.
QFont baseFont(double scale);
// `font` at the largest size, down to `smallestScale` of its own, at which `text` fits in
// `width`: a line that shrinks before it is cut. Unchanged when it fits already.
QFont shrunkToFit(const QFont &font, const QString &text, qreal width, qreal smallestScale);

// Gives a widget a text style; its font follows the look of the root it is in.
void apply(QWidget *widget, TextStyle style, std::optional<FontWeight> weight = std::nullopt,
           bool monoDigits = false);
// De-emphasised text: the secondary colour, the primary one under high contrast.
void secondary(QWidget *widget);
// The pointing-hand cursor over clickable text.
void link(QWidget *widget);

// Sets the fonts and text colours of a widget and every widget inside it for a look; check
// boxes and radio buttons get boxes as large as their text.
void restyle(QWidget *root, const Look &look);

} // namespace WBFont
