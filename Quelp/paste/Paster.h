#pragma once

#include "Quelp/paste/Pasteboard.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

class KeyInjector;
class KeyboardLayout;
class NativeClipboard;
class NativeKeys;
class NativePasteConsent;
class PasteNotice;
class WindowSystem;

// Pastes a text into another window as if the user had: puts the text on the clipboard
// (marked as a secret for clipboard managers), brings the target window forward, lets go of
// the hot key's modifiers and presses Ctrl+V, and a little later puts back what the clipboard
// held before, unless someone else has written to it since; quick picks one after another put
// back what it held before the first. Where synthetic keys cannot reach
// other programs (Wayland, no XTest), the text stays on the clipboard and the user is told to
// press Ctrl+V. No paste key goes out unless the clipboard was seen to hold the text: a desktop
// may ignore the write (GNOME does, from a Wayland client without focus), and the key would then
// paste whatever the user had copied before. Main thread only; nothing blocks the caller.
class Paster : public QObject {
    Q_OBJECT
public:
    struct Services {
        Pasteboard *pasteboard = nullptr;
        KeyInjector *keys = nullptr;
        WindowSystem *windows = nullptr;        // activates the target; may be unset
        const KeyboardLayout *layout = nullptr; // the key that types v; may be unset
        PasteNotice *notice = nullptr;          // the message without synthetic keys
        // Under Wayland: the window in front may be a native one, which synthetic X keys never
        // reach; without an X11 window to paste into, the text stays on the clipboard.
        bool nativeWindowsPossible = false;
        // The paste key for native windows through the desktop (may be unset), asked for only
        // after the user agreed; what native programs read from the clipboard (may be unset:
        // they read the X clipboard, as on GNOME).
        NativeKeys *nativeKeys = nullptr;
        NativePasteConsent *consent = nullptr;
        const NativeClipboard *nativeClipboard = nullptr;
    };

    // From the request to the synthetic Ctrl+V: time for the target to come forward.
    static constexpr std::chrono::milliseconds beforePasteKey{180};
    // From the Ctrl+V to putting the earlier clipboard back: time for the target to read it.
    // Where the clipboard tells when it is read, the earlier clipboard comes back once the
    // target has read the text too, since a busy target may read later; without a read, at
    // the latest restoreAtLatest after the Ctrl+V.
    static constexpr std::chrono::milliseconds beforeRestore{900};
    static constexpr std::chrono::milliseconds restoreAtLatest{5000};
    // How long after our own Ctrl+V a paste-key watcher lets a Ctrl+V through unexamined.
    static constexpr std::chrono::milliseconds ownPasteKeyWindow{400};
    // How often, and how far apart, a native reader is asked whether it sees the picked text
    // before the paste key is given up.
    static constexpr int nativeReadAttempts = 5;
    static constexpr std::chrono::milliseconds nativeReadRetry{100};

    // The type clipboard managers honour to keep a text out of their history.
    static inline const QString transientType = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray transientValue = QByteArrayLiteral("secret");
    static inline const QString textType = QStringLiteral("text/plain");

    static inline const QString noKeysMessage = QStringLiteral("Copied. Press Ctrl+V to paste it.");
    static inline const QString noKeysDetails =
        QStringLiteral("To have Quelp paste for you next time, use a desktop session that "
                       "runs on X11.");
    static inline const QString nativeWindowDetails =
        QStringLiteral("On this desktop Quelp can paste for you only into X11 apps.");
    static inline const QString notSeenDetails =
        QStringLiteral("The app in front doesn't see the text on the clipboard yet, so Quelp "
                       "didn't paste for you.");
    static inline const QString notConfirmedDetails =
        QStringLiteral("The desktop didn't let Quelp put the text on the clipboard in time, so "
                       "Quelp didn't paste for you.");

    static Paster &shared();
    explicit Paster(Services services, QObject *parent = nullptr);

    // Pastes `text` into the window `target` (none: whatever is in front). Returns at once.
    void paste(const QString &text, std::optional<quint64> target = std::nullopt);
    // One Ctrl+V now, on the key that types v in the current layout, after letting go of any
    // modifier still held.
    void pressPasteKey();
    // Whether a Ctrl+V seen now is most likely our own (pressed within ownPasteKeyWindow).
    bool ownPasteKeyRecent() const;

    // Whether the clipboard holds `text` as its plain text now.
    static bool holds(const Pasteboard::Contents &contents, const QString &text);

private:
    // What to put back once the last pick has been pasted.
    struct Restore {
        Pasteboard::Contents before; // the clipboard before the first of quick picks
        qint64 written = 0;          // the change count of our own write
        quint64 pick = 0;            // the pick that restores
        bool read = false;           // a paste has fetched the text since the Ctrl+V
        bool due = false;            // beforeRestore has passed since the Ctrl+V
    };
    void restore(quint64 pick);
    void restoreLater(quint64 pick);
    void pasteRead(quint64 pick);
    void restoreDue(quint64 pick);
    // The text stays on the clipboard for the user's own Ctrl+V: written again while the
    // notice is in front, in case the desktop ignored the first write.
    void leaveForTheUser(const QString &text, const QString &details);
    // A native Wayland window is (or may be) in front: the desktop's remote keyboard, once the
    // user agreed and the desktop allowed it.
    void pasteIntoNative(const QString &text, quint64 pick);
    void pressNativePasteKey(const QString &text, quint64 pick);
    // The paste key once a native reader sees the picked text (asked up to nativeReadAttempts
    // times); otherwise the text stays on the clipboard with the note.
    void pressOnceNativesSee(const QString &text, quint64 pick, int attempt);
    void tapNativePasteKey(quint64 pick);
    void leaveNativeUnpasted(const QString &text, quint64 pick);
    unsigned pasteKeycode() const;

    Services m_services;
    QElapsedTimer m_sincePasteKey;
    std::optional<Restore> m_restore;
    quint64 m_picks = 0;
    bool m_consentGiven = false; // for this run: the desktop asks again after the next login
};
