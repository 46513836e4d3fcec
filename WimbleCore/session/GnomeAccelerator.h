#pragma once

#include <QString>
#include <optional>

// A shortcut in the form GNOME's keyboard settings keep ("<Shift><Alt>space"), from the stored
// modifier mask (Ctrl 4096, Alt 2048, Shift 512, Super 256) and the key's name as the program
// writes it ("Space", "F5", "K").
namespace GnomeAccelerator {

// Nothing for a key GNOME cannot be given by a plain name here (punctuation, "Key 110").
std::optional<QString> from(qint64 modifiers, const QString &keyName);

} // namespace GnomeAccelerator

namespace GnomeAccelerator {

// The same shortcut as the GlobalShortcuts portal's trigger text ("SHIFT+ALT+space"): CTRL,
// SHIFT, ALT and LOGO, then the key symbol.
QString portalTrigger(const QString &accelerator);

// Whether a desktop's text for the trigger it holds ("Alt+Shift+Space", "Ctrl+Alt+Q") names the
// same shortcut as `accelerator`. Nothing when the text cannot be read here (a translated
// modifier such as "Strg", several keys in turn).
std::optional<bool> describesSame(const QString &accelerator, const QString &description);

} // namespace GnomeAccelerator
