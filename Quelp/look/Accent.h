#pragma once

#include <QColor>
#include <QString>

struct Look;

// Quelp's frog greens: six fixed colours and the rule that picks the text or the fill colour
// for the appearance a colour is drawn in and the two contrast switches.
namespace Accent {

// The appearance a colour is resolved for.
enum class Appearance { none, light, dark, highContrastLight, highContrastDark };

QColor light();               // #197635 text, light
QColor lightButton();         // #0A5A2B fill, light
QColor lightContrast();       // #0D6B33 text, light with contrast
QColor lightContrastButton(); // #084A24 fill with contrast, light and dark
QColor dark();                // #5CB240 text, dark
QColor darkButton();          // #288437 fill, dark without contrast

inline const QString textColorName = QStringLiteral("QuelpAccent");
inline const QString fillColorName = QStringLiteral("QuelpAccentFill");

// The program's own high-contrast switch, written by the look kit from the stored setting.
bool highContrast();
void setHighContrast(bool on);

// The rule: `systemContrast` is the desktop's raised contrast, asked only when the program's
// own switch is off.
QColor pick(Appearance appearance, bool text, bool systemContrast);

// The colours for a look, resolved now.
QColor textColor(const Look &look);
QColor fillColor(const Look &look);

} // namespace Accent
