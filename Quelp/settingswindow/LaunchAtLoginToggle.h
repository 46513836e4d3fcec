#pragma once

class LoginItemService;
class Prefs;

// The "start at login" toggle's chain: register or unregister, remember the choice for the
// tour's finish, then show what the system really holds (the autostart entry). A real state
// that differs from the wish runs the chain once more with it, so the toggle and the stored
// choice end on the real state. During a self-test the login entry is left alone and not read
// back: the toggle keeps the user's value.
class LaunchAtLoginToggle {
public:
    LaunchAtLoginToggle(LoginItemService &service, Prefs &prefs, bool selfTest);

    // What the toggle shows when the page is made: the real state, not the stored choice.
    bool initial() const;
    // The user set the toggle to `on`; gives what the toggle shows afterwards.
    bool change(bool on);

private:
    bool step(bool on);

    LoginItemService &m_service;
    Prefs &m_prefs;
    bool m_selfTest;
};
