/*
 * Recomputes the look whenever a setting or the desktop changes, and signals only when the result
 * differs from m_look.
 */
#include "Quelp/look/LookKit.h"

#include "Quelp/look/Accent.h"
#include "Quelp/platform/appearance/DesktopAppearance.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/SharedInstance.h"

LookKit::LookKit(Prefs &prefs, DesktopAppearance &desktop, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_desktop(desktop) {
    connect(&prefs, &Prefs::textSizeChanged, this, &LookKit::update);
    connect(&prefs, &Prefs::highContrastChanged, this, &LookKit::update);
    connect(&prefs, &Prefs::playfulChanged, this, &LookKit::update);
    connect(&desktop, &DesktopAppearance::lookChanged, this, &LookKit::update);
    Accent::setHighContrast(prefs.highContrast());
    m_look =
        Look::derive({prefs.textSize(), prefs.highContrast(), prefs.playful(), desktop.look()});
}

LookKit &LookKit::shared() {
    return SharedInstance<LookKit>::get();
}

// The accent switch is set before the signal, so a slot that reads accent colours gets the new
// ones.
void LookKit::update() {
    // The accent colours read the stored setting alone; the desktop's contrast they ask
    // themselves.
    Accent::setHighContrast(m_prefs.highContrast());
    const Look next = Look::derive(
        {m_prefs.textSize(), m_prefs.highContrast(), m_prefs.playful(), m_desktop.look()});
    // highContrastSetting is compared too: switching the setting on while the desktop's contrast
    // is already high still signals.
    if (next == m_look)
        return;
    // m_look is replaced before the signal, so look() already agrees with `next` inside a slot.
    const Look previous = m_look;
    m_look = next;
    emit lookChanged(previous, next);
}
