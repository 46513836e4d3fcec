#pragma once

#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

class HotKey;
class KeyboardLayout;
class Prefs;
class QKeyEvent;
class QWindow;

// The quick-paste shortcut as a button: a click starts recording, and the next key press to
// this window becomes the new shortcut (modifiers first, then the key, each setter holding the
// shortcut anew). Escape stops without a change; a press without Ctrl, Alt or Super beeps and
// keeps listening. While recording, the global shortcut is let go, so that the current one can
// be pressed too; it is held again when recording stops, which also happens when the button
// leaves the screen or the window loses the keyboard.
class ShortcutRecorder : public QPushButton {
    Q_OBJECT
public:
    struct Services {
        Prefs &prefs;
        HotKey *hotKey = nullptr;               // suspended while recording; may be unset
        const KeyboardLayout *layout = nullptr; // names letter keys; may be unset
        std::function<void()> beep;             // default: the desktop's bell
    };

    enum class Decision {
        ignore, // a modifier key on its own: keep listening, quietly
        stop,   // Escape, with any modifiers: no change
        beep,   // no Ctrl, Alt or Super (Shift alone counts as none), or a key without a code
        store,
    };
    // What a key press while recording does, from its stored key code (none when the key has no
    // place in the key table) and its stored modifier mask.
    static Decision decide(std::optional<qint64> code, qint64 modifiers, bool modifierKey);
    // The stored key code of a press: its X key code through the key table. A press with no X
    // key code (one the program made itself) is known only when it is Escape.
    static std::optional<qint64> storedCode(const QKeyEvent &event);
    static bool isModifierKey(int key);

    static constexpr int minimumWidth = 150;

    explicit ShortcutRecorder(Services services, QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    bool recording() const { return m_recording; }
    void start();
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void keyPressed(const QKeyEvent &event);
    void showShortcut();
    void fitBothTitles();

    Services m_services;
    bool m_recording = false;
    QPointer<QWindow> m_listening; // the window whose key presses are recorded
};
