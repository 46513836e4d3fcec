#pragma once

#include <QString>
#include <functional>

// Before the desktop is asked to let Quelp type the paste key into native Wayland apps, the
// user is told what that means and chooses; only a yes goes on to the desktop's own question.
class NativePasteConsent {
public:
    virtual ~NativePasteConsent() = default;
    // `answer` runs once: true for "Ask my desktop".
    virtual void ask(std::function<void(bool agreed)> answer) = 0;

    static inline const QString question = QStringLiteral("Let Quelp paste into this app?");
    static inline const QString explanation = QStringLiteral(
        "This app runs natively on Wayland, where Quelp can't press Ctrl+V for you on its own. "
        "Your desktop can allow it: it asks you itself (GNOME asks once each time you log in). "
        "Quelp then presses only Ctrl+V, right after you pick an instruction, and only when the "
        "clipboard holds what you picked.");
    static inline const QString agree = QStringLiteral("Ask my desktop");
    static inline const QString decline = QStringLiteral("Not now");
};

// Stand-in for tests.
class FakeNativePasteConsent : public NativePasteConsent {
public:
    bool agrees = true;
    int asked = 0;
    void ask(std::function<void(bool)> answer) override {
        ++asked;
        answer(agrees);
    }
};
