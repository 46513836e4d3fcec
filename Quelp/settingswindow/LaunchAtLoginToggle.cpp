#include "Quelp/settingswindow/LaunchAtLoginToggle.h"

#include "Quelp/platform/autostart/LoginItem.h"
#include "Quelp/settings/Prefs.h"

LaunchAtLoginToggle::LaunchAtLoginToggle(LoginItemService &service, Prefs &prefs, bool selfTest)
    : m_service(service), m_prefs(prefs), m_selfTest(selfTest) {}

bool LaunchAtLoginToggle::initial() const {
    return LoginItem::enabled(m_service);
}

bool LaunchAtLoginToggle::change(bool on) {
    // The second round finds nothing to undo and reads the same state, which ends it.
    const bool shown = step(on);
    return shown == on ? on : step(shown);
}

bool LaunchAtLoginToggle::step(bool on) {
    // A self-test must not move the user's real login entry, nor read it back.
    if (!m_selfTest)
        LoginItem::set(on, m_service);
    m_prefs.setStartAtLoginChoice(on);
    return m_selfTest ? on : LoginItem::enabled(m_service);
}
