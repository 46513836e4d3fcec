#pragma once

#include "WimbleCore/scanner/ScanResult.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class FrontApp;
class Pasteboard;
class PasteKeyTap;
class Paster;
class WindowSystem;

// Holds back Ctrl+V (and Ctrl+Shift+V) in the desktop chat apps when the clipboard's text holds
// something private, and asks the user through the warning instead. The key is held only while a
// guarded app's window is in front; every other window gets its Ctrl+V unseen. A press that
// passes the checks goes on to the app once the key is up. `active` says whether the guard can
// hold the key at all; it turns false when the hold is refused or lost and the guard tries again
// every few seconds. Main thread only.
class PasteGuard : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    // Shows the warning about `result` for a paste into `appName`'s window `target`.
    using Warn =
        std::function<void(const ScanResult &result, const QString &appName, quint64 target)>;

    struct Services {
        PasteKeyTap *tap = nullptr;
        FrontApp *front = nullptr;
        WindowSystem *windows = nullptr; // the target window
        const Pasteboard *pasteboard = nullptr;
        const Paster *paster = nullptr;     // our own pastes pass
        std::function<bool()> enabled;      // the setting, read at every press
        std::function<QStringList()> words; // the user's words, read at every press
        Warn warn;
        std::function<bool()> warningUp; // while true, repeats of a held press are dropped
    };

    static constexpr std::chrono::milliseconds retryInterval{3000};
    // How often the application in front is looked at, to hold the key only in front of a chat,
    // where the window system cannot tell when the active window changes.
    static constexpr std::chrono::milliseconds followInterval{200};

    // Application identifier -> the name the warning shows.
    static const QHash<QString, QString> &guardedApps();

    static PasteGuard &shared();
    explicit PasteGuard(Services services, QObject *parent = nullptr);

    // Tries to set up the tap now and then every retryInterval while it is not active, and
    // starts following the application in front (through the window system's changes of the
    // active window where it tells them, else by looking every followInterval).
    void start();
    bool active() const { return m_active; }

    // Whether the press is to be dropped; when it is, the warning is scheduled. Public for the
    // tests; the tap calls it.
    bool shouldIntercept(bool repeat);

signals:
    void activeChanged();

private:
    void install();
    void follow();
    void pressed(bool repeat);
    void setActive(bool active);
    std::optional<QString> guardedInFront() const;
    QString clipboardText() const;

    Services m_services;
    bool m_active = false;
    bool m_started = false;
    QTimer m_retry;
    QTimer m_follow;
};
