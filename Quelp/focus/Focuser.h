#pragma once

#include "WimbleCore/base/AppID.h"

#include "Quelp/alerts/SourceFocus.h"
#include "Quelp/platform/windows/WindowSystem.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

class AppLauncher;
class FrontApp;
class ProcessTable;
class SettingsWindow;

// Brings the source of a clicked alert to the front: the chat's browser tab (through its
// add-on), the window of the terminal that runs Claude Code, the editor at the project's folder,
// a desktop chat app's window, or a page of Quelp's settings. It also finds, when a Claude Code
// hook calls, which application hosts the agent's terminal. Applications are named by the
// program's logical identifiers ("com.google.Chrome"); windows are found and raised through the
// window manager. Main thread only.
class Focuser : public QObject, public SourceFocus {
    Q_OBJECT
public:
    using Later = std::function<void(int delayMs, std::function<void()> job)>;
    struct Services {
        WindowSystem *windows = nullptr;
        AppLauncher *launcher = nullptr;
        const ProcessTable *processes = nullptr;
        const FrontApp *frontApp = nullptr;
        SettingsWindow *settings = nullptr; // may stay unset: no settings page opens
        // The add-ons' focus messages: Safari's, and the WebSocket one for any other browser.
        std::function<void(qint64 tabId, qint64 windowId)> safariTab;
        std::function<void(qint64 tabId, qint64 windowId, const QString &browser)> browserTab;
        // Where the click record goes (the alert centre's last click result).
        std::function<void(const QVariantMap &)> clickResult;
        std::function<QDateTime()> clock; // default: the current time
        Later later;                      // default: a single-shot timer on this object
    };

    static constexpr int recheckMs = 350;
    static constexpr int clickResultMs = 1000;
    static constexpr int walkLimit = 40;
    static inline const QString defaultTerminal = AppID::terminal;

    // The instance the composition root registered.
    static Focuser &shared();
    explicit Focuser(Services services, QObject *parent = nullptr);

    void setSafariTab(std::function<void(qint64, qint64)> safariTab);
    void setBrowserTab(std::function<void(qint64, qint64, const QString &)> browserTab);
    void setSettingsWindow(SettingsWindow *settings) { m_services.settings = settings; }
    void setClickResult(std::function<void(const QVariantMap &)> sink);

    // TERM_PROGRAM values and the application each names.
    static const QHash<QString, QString> &termProgramBundles();
    // The editors that open the project's folder instead of a terminal.
    static const QStringList &editorFamily();

    // Brings an application's window to the front, checking again 0.35 s later; starts the
    // application when it has no window.
    void activate(const QString &appID);
    // SourceFocus.
    void focus(const QVariantMap &focus) override;
    std::optional<TerminalTarget> terminalTarget(qint32 pid, const QString &termProgram) override;
    // Raises the first window of a running application (front to back) whose title holds
    // `title`; nothing for an empty title or without a window manager.
    void raiseWindow(const QString &appID, const QString &title);

    // The click record for a focus dictionary, from the desktop as it is now.
    QVariantMap clickResult(const QVariantMap &focus) const;

    // An application's windows, bottom to top.
    QList<ClientWindow> windowsOf(const QString &appID) const;
    // The topmost window of the terminal that shows a terminal device: the first window found
    // above a process of that device (windows of processes on the device itself, such as an
    // editor started from that shell, do not count; a process on another device ends the way
    // up), else a window of `appPid`.
    std::optional<quint64> terminalWindow(const QString &tty, qint64 appPid) const;

private:
    QString m_raised; // how the latest click's app came forward; empty: nothing was raised
    void focusClaudeCode(const QVariantMap &focus);
    bool openFolderInEditor(const QString &editor, const QString &cwd);
    void raise(quint64 window);
    std::optional<quint64> windowOfProcess(const QList<ClientWindow> &windows, qint64 pid) const;
    void after(int delayMs, std::function<void()> job);

    Services m_services;
};
