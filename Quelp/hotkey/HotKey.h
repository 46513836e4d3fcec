#pragma once

#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "WimbleCore/session/DesktopSession.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class DesktopShortcut;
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
        DesktopSession session;                  // which windows the X grab reaches
        DesktopShortcut *desktop = nullptr;      // the desktop's own shortcuts; may be unset
    };
    enum class State { unregistered, registered, taken, unavailable };
    // Which windows the shortcut works in, as far as this session lets it.
    enum class Reach { everyWindow, x11Windows, none };

    static HotKey &shared();
    explicit HotKey(Services services, QObject *parent = nullptr);
    ~HotKey() override;

    // Replaces the grab with one for the stored shortcut. A shortcut held by another program
    // logs "Quelp: shortcut <shortcut> is taken by another app (<X error code>)". Where the
    // desktop holds our shortcut (a GNOME custom shortcut), that one is changed to the stored
    // shortcut instead, and nothing is grabbed: the desktop's own runs `quelp --quick-paste`.
    void registerHotKey();
    Reach reach() const;
    // Whether the desktop offers a shortcut of its own that would reach every window, and ours
    // is not there yet: the settings page then offers to add it.
    bool desktopOffer() const;
    // Adds the stored shortcut to the desktop's own shortcuts (on the user's click); false when
    // the desktop refused or the key has no name there.
    bool addToDesktop();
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
    // A press reported from inside the grabber's or the portal's own handling runs later.
    void pressLater();
    std::optional<QString> storedAccelerator() const;
    bool desktopHoldsIt() const { return m_desktopBound.has_value(); }

    Services m_services;
    State m_state = State::unregistered;
    bool m_suspended = false;
    std::optional<QString> m_desktopBound; // our shortcut as the desktop holds it
    bool m_desktopRefused = false;
    bool m_desktopAsked = false; // the portal was asked once (it shows its own dialog)
    mutable std::optional<bool> m_desktopOffered; // asked once: it runs gsettings
};
