#pragma once

#include "Quelp/paste/Pasteboard.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

class KeyInjector;
class KeyboardLayout;
class PasteNotice;
class WindowSystem;

// Pastes a text into another window as if the user had: puts the text on the clipboard
// (marked as a secret for clipboard managers), brings the target window forward, lets go of
// the hot key's modifiers and presses Ctrl+V, and a little later puts back what the clipboard
// held before, unless someone else has written to it since; quick picks one after another put
// back what it held before the first. Where synthetic keys cannot reach
// other programs (Wayland, no XTest), the text stays on the clipboard and the user is told to
// press Ctrl+V. Main thread only; nothing blocks the caller.
class Paster : public QObject {
    Q_OBJECT
public:
    struct Services {
        Pasteboard *pasteboard = nullptr;
        KeyInjector *keys = nullptr;
        WindowSystem *windows = nullptr;        // activates the target; may be unset
        const KeyboardLayout *layout = nullptr; // the key that types v; may be unset
        PasteNotice *notice = nullptr;          // the message without synthetic keys
    };

    // From the request to the synthetic Ctrl+V: time for the target to come forward.
    static constexpr std::chrono::milliseconds beforePasteKey{180};
    // From the Ctrl+V to putting the earlier clipboard back: time for the target to read it.
    static constexpr std::chrono::milliseconds beforeRestore{900};
    // How long after our own Ctrl+V a paste-key watcher lets a Ctrl+V through unexamined.
    static constexpr std::chrono::milliseconds ownPasteKeyWindow{400};

    // The type clipboard managers honour to keep a text out of their history.
    static inline const QString transientType = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray transientValue = QByteArrayLiteral("secret");
    static inline const QString textType = QStringLiteral("text/plain");

    static inline const QString noKeysMessage = QStringLiteral("Copied. Press Ctrl+V to paste it.");
    static inline const QString noKeysDetails =
        QStringLiteral("To have Quelp paste for you next time, use a desktop session that "
                       "runs on X11.");

    static Paster &shared();
    explicit Paster(Services services, QObject *parent = nullptr);

    // Pastes `text` into the window `target` (none: whatever is in front). Returns at once.
    void paste(const QString &text, std::optional<quint64> target = std::nullopt);
    // One Ctrl+V now, on the key that types v in the current layout, after letting go of any
    // modifier still held.
    void pressPasteKey();
    // Whether a Ctrl+V seen now is most likely our own (pressed within ownPasteKeyWindow).
    bool ownPasteKeyRecent() const;

private:
    // What to put back once the last pick has been pasted.
    struct Restore {
        Pasteboard::Contents before; // the clipboard before the first of quick picks
        qint64 written = 0;          // the change count of our own write
        quint64 pick = 0;            // the pick that restores
    };
    void restore(quint64 pick);

    Services m_services;
    QElapsedTimer m_sincePasteKey;
    std::optional<Restore> m_restore;
    quint64 m_picks = 0;
};
