/*
 * Supplies six fixed greens and picks one from the appearance, the use (text or fill) and the
 * contrast. textColor and fillColor turn a Look into a plain light or dark appearance and hand it
 * to pick, which also reads the process-wide switch that setHighContrast writes. Nothing is cached
 * or announced, so a flipped switch shows only when a colour is asked for again.
 */
#include "Quelp/look/Accent.h"

#include "Quelp/look/Look.h"

namespace Accent {

namespace {
bool g_highContrast = false;
}

QColor light() {
    return QColor(25, 118, 53);
}
QColor lightButton() {
    return QColor(10, 90, 43);
}
QColor lightContrast() {
    return QColor(13, 107, 51);
}
QColor lightContrastButton() {
    return QColor(8, 74, 36);
}
QColor dark() {
    return QColor(92, 178, 64);
}
QColor darkButton() {
    return QColor(40, 132, 55);
}

bool highContrast() {
    return g_highContrast;
}

void setHighContrast(bool on) {
    g_highContrast = on;
}

QColor pick(Appearance appearance, bool text, bool systemContrast) {
    const bool isDark =
        appearance == Appearance::dark || appearance == Appearance::highContrastDark;
    bool contrast = g_highContrast;
    if (!contrast)
        contrast = systemContrast;
    if (!contrast)
        contrast = appearance == Appearance::highContrastLight ||
                   appearance == Appearance::highContrastDark;
    // Contrast alters text only in light: pick(dark, true, true) still gives dark(). A fill with
    // contrast is the same green in light and dark.
    if (text)
        return isDark ? dark() : (contrast ? lightContrast() : light());
    if (contrast)
        return lightContrastButton();
    return isDark ? darkButton() : lightButton();
}

QColor textColor(const Look &look) {
    return pick(look.dark ? Appearance::dark : Appearance::light, true, look.systemContrast);
}

QColor fillColor(const Look &look) {
    return pick(look.dark ? Appearance::dark : Appearance::light, false, look.systemContrast);
}

} // namespace Accent
