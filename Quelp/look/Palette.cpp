/*
 * Computes the colours of a Look and assembles them into a QPalette. Window background and primary
 * text are the base: secondaryText blends the two, primaryAt thins the text colour, and forLook
 * spreads them over the palette roles together with the accent colours. lookOf finds the Look that
 * applies to a widget, so code that paints by hand can use the same colours.
 */
#include "Quelp/look/Palette.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/WBRoot.h"

namespace Palette {

QColor windowBackground(const Look &look) {
    if (look.highContrast)
        return look.dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
    return look.dark ? QColor(43, 43, 45) : QColor(240, 240, 242);
}

QColor primaryText(const Look &look) {
    if (look.highContrast)
        return look.dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    return look.dark ? QColor(242, 242, 245) : QColor(29, 29, 31);
}

QColor secondaryText(const Look &look) {
    if (look.highContrast)
        return primaryText(look);
    const QColor text = primaryText(look);
    const QColor back = windowBackground(look);
    const double keep = 0.62;
    // The blend is opaque, so it looks the same on any backdrop. In the light look, red is 29 *
    // 0.62 + 240 * 0.38, about 109; in the dark look it is 242 * 0.62 + 43 * 0.38, about 166.
    return QColor::fromRgbF(float(text.redF() * keep + back.redF() * (1 - keep)),
                            float(text.greenF() * keep + back.greenF() * (1 - keep)),
                            float(text.blueF() * keep + back.blueF() * (1 - keep)));
}

// Unlike secondaryText this keeps real transparency, so the result depends on what lies beneath
// it.
QColor primaryAt(const Look &look, double opacity) {
    QColor color = primaryText(look);
    color.setAlphaF(float(opacity));
    return color;
}

QColor orange(const Look &look) {
    // Under high contrast, the deeper (light) and paler (dark) orange that reads as text on the
    // white or black window.
    if (look.highContrast)
        return look.dark ? QColor(255, 179, 64) : QColor(201, 52, 0);
    return look.dark ? QColor(255, 159, 10) : QColor(230, 120, 0);
}

QPalette forLook(const Look &look) {
    const QColor window = windowBackground(look);
    const QColor text = primaryText(look);
    // Dark high contrast uses pure black here, the same as its window background, where the normal
    // dark look sets fields slightly apart from the window.
    const QColor base = look.dark ? (look.highContrast ? QColor(0, 0, 0) : QColor(30, 30, 32))
                                  : QColor(255, 255, 255);
    const QColor button = look.dark ? QColor(58, 58, 60) : QColor(232, 232, 234);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, look.dark ? QColor(0, 0, 0) : QColor(255, 255, 255));
    palette.setColor(QPalette::Highlight, Accent::fillColor(look));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    palette.setColor(QPalette::Link, Accent::textColor(look));
    palette.setColor(QPalette::LinkVisited, Accent::textColor(look));
    palette.setColor(QPalette::PlaceholderText, secondaryText(look));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    const QColor mid = primaryAt(look, look.highContrast ? 0.7 : 0.25);
    palette.setColor(QPalette::Mid, mid);
    palette.setColor(QPalette::Dark, mid);
    palette.setColor(QPalette::Light, base);
    // The calls above without a group set a role for all groups, so these disabled colours must
    // come after them or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, secondaryText(look));
    palette.setColor(QPalette::Disabled, QPalette::Text, secondaryText(look));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, secondaryText(look));
    return palette;
}

Look lookOf(const QWidget *widget) {
    // The search starts at the widget itself and stops at the nearest root. A null widget, or one
    // not yet placed under a root, gets the default look, so colours taken that early have to be
    // fetched again later.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *root = qobject_cast<const WBRoot *>(w))
            return root->look();
    }
    return Look{};
}

} // namespace Palette
