#pragma once

#include "Quelp/platform/keyboard/KeyGrabber.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class KeyboardLayout;
class Prefs;
class ProcessTable;

// The one system-wide shortcut that opens the quick-paste panel, from the settings'
// `hotKeyCode` and `hotKeyModifiers`, and the way every view writes a shortcut ("Alt+Space").
// Main thread only.
class HotKey : public QObject {
    Q_OBJECT
public:
    struct Services {
        KeyGrabber *grabber = nullptr;
        Prefs *prefs = nullptr;
        const KeyboardLayout *layout = nullptr;  // names letter keys; may be unset
        const ProcessTable *processes = nullptr; // for possibleConflicts; may be unset
    };
    enum class State { unregistered, registered, taken, unavailable };

    static HotKey &shared();
    explicit HotKey(Services services, QObject *parent = nullptr);
    ~HotKey() override;

    // Replaces the grab with one for the stored shortcut. A shortcut held by another program
    // logs "Quelp: shortcut <shortcut> is taken by another app (<X error code>)".
    void registerHotKey();
    // While the shortcut recorder listens, the chord is let go, so that pressing the current
    // shortcut reaches the recorder's window instead of opening the panel; `resume` holds the
    // stored shortcut again. A shortcut stored in between is held at `resume`.
    void suspend();
    void resume();
    bool suspended() const { return m_suspended; }
    // Runs on the main thread once per press; the server time of the key press is kept for the
    // window that the press opens (lastPressTime).
    std::function<void()> onPress;

    State state() const { return m_state; }
    // The stored shortcut as desktops write it.
    QString shortcut() const;
    // The line the tray and the shortcut recorder show while the shortcut could not be held;
    // empty otherwise.
    QString problem() const;
    // The programs of the user's own session running now that are known to claim Alt+Space
    // too, each named once; empty unless the stored shortcut is exactly Alt+Space.
    QStringList possibleConflicts() const;

    // "Ctrl+Alt+Shift+Super+<key>", modifiers in that order and only those set.
    static QString describe(qint64 code, qint64 mods, const KeyboardLayout *layout = nullptr);
    // The same words joined by spaces, for screen readers.
    static QString spoken(qint64 code, qint64 mods, const KeyboardLayout *layout = nullptr);
    // The key's name from the table; otherwise what the key types, upper-cased; otherwise
    // "Key " and the number.
    static QString keyName(qint64 code, const KeyboardLayout *layout = nullptr);
    // Qt's modifier flags as the stored mask (Meta is the Super key).
    static qint64 storedModifiers(Qt::KeyboardModifiers flags);

    // The error code X gives for a chord another client holds (BadAccess).
    static constexpr int takenStatus = 10;

signals:
    void stateChanged();

private:
    void setState(State state);

    Services m_services;
    State m_state = State::unregistered;
    bool m_suspended = false;
};
