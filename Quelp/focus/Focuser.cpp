/*
 * Turns a click on an alert into a window coming forward, and finds the application that hosts a
 * terminal. focus() chooses the path by the type of the click; activate() and raise() write into
 * m_raised how the application came forward, and focus() clears it first and copies it for the
 * click record sent one second later. terminalTarget() and terminalWindow() climb from a process
 * to its parents, at most walkLimit steps at a time, looking for one that owns a window. Window
 * lists run bottom to top, so they are searched from the back.
 */
#include "Quelp/focus/Focuser.h"

#include "WimbleCore/base/AppID.h"

#include "Quelp/focus/SettingsWindow.h"
#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/processes/ProcessTable.h"
#include "Quelp/platform/windows/AppLauncher.h"
#include "Quelp/platform/windows/AppWindows.h"
#include "WimbleCore/alerts/AlertFocus.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

const QString safariID = AppID::safari;
const QString chromeID = AppID::chrome;

// Only the exact text "safari" gives Safari; any other name, also an empty one, gives Chrome.
QString browserApp(const QString &browser) {
    return browser == QLatin1String("safari") ? safariID : chromeID;
}

} // namespace

Focuser &Focuser::shared() {
    return SharedInstance<Focuser>::get();
}

Focuser::Focuser(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    // clickResult() calls the clock without a check, so it must be set from here on.
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTimeUtc(); };
}

void Focuser::setSafariTab(std::function<void(qint64, qint64)> safariTab) {
    m_services.safariTab = std::move(safariTab);
}

void Focuser::setBrowserTab(std::function<void(qint64, qint64, const QString &)> browserTab) {
    m_services.browserTab = std::move(browserTab);
}

void Focuser::setClickResult(std::function<void(const QVariantMap &)> sink) {
    m_services.clickResult = std::move(sink);
}

const QHash<QString, QString> &Focuser::termProgramBundles() {
    static const QHash<QString, QString> table = {
        {QStringLiteral("Apple_Terminal"), AppID::terminal},
        {QStringLiteral("iTerm.app"), AppID::iterm},
        {QStringLiteral("vscode"), AppID::vscode},
        {QStringLiteral("WarpTerminal"), QStringLiteral("dev.warp.Warp-Stable")},
        {QStringLiteral("ghostty"), AppID::ghostty},
        {QStringLiteral("WezTerm"), AppID::wezterm},
        {QStringLiteral("Hyper"), QStringLiteral("co.zeit.hyper")},
    };
    return table;
}

const QStringList &Focuser::editorFamily() {
    static const QStringList editors = {AppID::vscode, AppID::cursor, AppID::windsurf,
                                        AppID::vscodium};
    return editors;
}

void Focuser::after(int delayMs, std::function<void()> job) {
    if (m_services.later) {
        m_services.later(delayMs, std::move(job));
        return;
    }
    // The timer has this object as its context, so the job is dropped when the object goes. An
    // injected later is not tied to the object here, which is why the jobs hold a QPointer.
    QTimer::singleShot(delayMs, this, std::move(job));
}

// ---- applications and windows ----

QList<ClientWindow> Focuser::windowsOf(const QString &appID) const {
    if (!m_services.windows)
        return {};
    return windowsOfApp(m_services.windows->clientWindows(), appID);
}

void Focuser::activate(const QString &appID) {
    const QList<ClientWindow> windows = windowsOf(appID);
    if (windows.isEmpty()) {
        // No X window: a native Wayland app is reached through its D-Bus activation, which
        // also starts it; else start it, which brings it to the front.
        m_raised = QStringLiteral("not installed");
        // The result stays "not installed" when there is no launcher, or when it can neither
        // activate nor locate the application.
        if (!m_services.launcher)
            return;
        if (m_services.launcher->activate(appID))
            m_raised = QStringLiteral("activated");
        else if (m_services.launcher->locate(appID))
            m_raised = m_services.launcher->launch(appID) ? QStringLiteral("started")
                                                          : QStringLiteral("not started");
        return;
    }
    // A window in the list means that the window system is set, so it is used from here on without
    // a check.
    m_raised = QStringLiteral("window");
    // Its active window when it has one, else its topmost.
    const quint64 target =
        focusedWindowOfApp(*m_services.windows, appID).value_or(windows.last().id);
    m_services.windows->activate(target);
    QPointer<Focuser> self(this);
    after(recheckMs, [self, appID, target] {
        if (!self)
            return;
        const auto front =
            self->m_services.frontApp ? self->m_services.frontApp->frontmostAppID() : std::nullopt;
        // Any window of the application in front counts as success. When the front application
        // cannot be told, the same window is activated once more.
        if (front && *front == appID)
            return;
        self->m_services.windows->activate(target);
    });
}

// The window system must be set: focusClaudeCode() calls this only with a window from
// terminalWindow(), which finds none without it. The recheck compares the window and not the
// application, since another window of the same terminal would not show the agent.
void Focuser::raise(quint64 window) {
    m_raised = QStringLiteral("window");
    m_services.windows->activate(window);
    QPointer<Focuser> self(this);
    after(recheckMs, [self, window] {
        if (self && self->m_services.windows->activeWindow() != window)
            self->m_services.windows->activate(window);
    });
}

// In focus() this runs after activate(), whose recheck is already queued. That recheck leaves the
// window raised here alone if it finds the application in front.
void Focuser::raiseWindow(const QString &appID, const QString &title) {
    if (title.isEmpty() || !m_services.windows || !m_services.windows->available())
        return;
    const QList<ClientWindow> windows = windowsOf(appID);
    // Front to back, as the application lists its windows.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (it->title.contains(title)) {
            m_services.windows->activate(it->id);
            return;
        }
    }
}

// ---- clicks ----

void Focuser::focus(const QVariantMap &values) {
    m_raised.clear();
    const AlertFocus focus(values);
    const QString type = focus.type().value_or(QString());
    if (type == QLatin1String("browser")) {
        const qint64 tabId = focus.integer(QStringLiteral("tabId")).value_or(-1);
        const qint64 windowId = focus.integer(QStringLiteral("windowId")).value_or(-1);
        const QString browser =
            focus.string(QStringLiteral("browser")).value_or(QStringLiteral("chrome"));
        // A missing tabId reads as -1 and sends no message, but the browser still comes forward
        // below. A missing windowId does not stop the message and is passed on as -1.
        if (tabId >= 0) {
            if (browser == QLatin1String("safari")) {
                if (m_services.safariTab)
                    m_services.safariTab(tabId, windowId);
            } else if (m_services.browserTab) {
                m_services.browserTab(tabId, windowId, browser);
            }
        }
        activate(browserApp(browser));
    } else if (type == QLatin1String("claudeCode")) {
        focusClaudeCode(values);
    } else if (type == QLatin1String("app")) {
        if (const auto appID = focus.string(QStringLiteral("bundleID"))) {
            activate(*appID);
            raiseWindow(*appID, focus.string(QStringLiteral("windowTitle")).value_or(QString()));
        }
    } else if (type == QLatin1String("quelp")) {
        const auto raw = focus.string(QStringLiteral("tab"));
        // An unknown or missing tab becomes an empty optional, and the settings window is still
        // asked to open.
        const std::optional<SettingsTab> tab = raw ? settingsTabFromRaw(*raw) : std::nullopt;
        if (m_services.settings)
            m_services.settings->openSettings(tab);
    }
    QPointer<Focuser> self(this);
    // Copied now because another click within the second would overwrite m_raised. The wait of
    // 1000 ms also lets the recheck at 350 ms come first, so the record shows the desktop after
    // it.
    const QString raised = m_raised;
    after(clickResultMs, [self, values, raised] {
        if (!self || !self->m_services.clickResult)
            return;
        QVariantMap record = self->clickResult(values);
        // How the app came forward, or that nothing on this desktop could bring it.
        if (!raised.isEmpty())
            record.insert(QStringLiteral("raised"), raised);
        self->m_services.clickResult(record);
    });
}

void Focuser::focusClaudeCode(const QVariantMap &values) {
    const AlertFocus focus(values);
    const auto bundleID = focus.string(QStringLiteral("bundleID"));
    // bundleID wins over termProgram. With termProgram "vscode" alone the table gives
    // AppID::vscode, which editorFamily() holds, so the editor path is taken; a program not in the
    // table gives defaultTerminal.
    const QString host =
        bundleID
            ? *bundleID
            : termProgramBundles().value(
                  focus.string(QStringLiteral("termProgram")).value_or(QString()), defaultTerminal);
    const QString tty = focus.string(QStringLiteral("tty")).value_or(QString());
    const QString cwd = focus.string(QStringLiteral("cwd")).value_or(QString());

    if (editorFamily().contains(host)) {
        if (!cwd.isEmpty() && openFolderInEditor(host, cwd))
            return;
        activate(host);
        return;
    }
    // Terminals cannot be scripted here: the window of the terminal that shows the agent's
    // device comes forward; without one, the terminal application does.
    if (!tty.isEmpty()) {
        const qint64 appPid = focus.integer(QStringLiteral("appPid")).value_or(0);
        if (const auto window = terminalWindow(tty, appPid)) {
            raise(*window);
            return;
        }
    }
    activate(host);
}

// Opens the project folder in the editor, which brings the editor's window for it forward.
// Only an existing folder, given by its absolute path, is handed over (as one argument, so
// nothing in it can become an option or a command).
bool Focuser::openFolderInEditor(const QString &editor, const QString &cwd) {
    const QFileInfo folder(cwd);
    // A relative path would be resolved against this program's own working directory. On false,
    // focusClaudeCode() activates the editor instead.
    if (!folder.isAbsolute() || !folder.isDir())
        return false;
    if (!m_services.launcher || !m_services.launcher->locate(editor))
        return false;
    return m_services.launcher->launch(editor, {QDir::cleanPath(folder.absoluteFilePath())});
}

QVariantMap Focuser::clickResult(const QVariantMap &values) const {
    const AlertFocus focus(values);
    const QString type = focus.type().value_or(QString());
    QString wanted;
    // A browser click with neither bundleID nor browser gives Chrome, the same default as in
    // focus(). A claudeCode click without bundleID leaves wanted empty.
    if (const auto appID = focus.string(QStringLiteral("bundleID")))
        wanted = *appID;
    else if (type == QLatin1String("browser"))
        wanted = browserApp(focus.string(QStringLiteral("browser")).value_or(QString()));
    const auto frontInfo = m_services.frontApp ? m_services.frontApp->front() : std::nullopt;
    const auto front = frontInfo ? frontInfo->appID : std::nullopt;
    // A front application marked unknown is recorded as "unknown", apart from no reading at all,
    // which gives an empty text.
    const bool unknown = frontInfo && frontInfo->unknown;
    return {
        {QStringLiteral("type"), type},
        {QStringLiteral("wanted"), wanted},
        {QStringLiteral("frontmost"),
         unknown ? QStringLiteral("unknown") : front.value_or(QString())},
        {QStringLiteral("settingsOpen"),
         m_services.settings ? m_services.settings->settingsVisible() : false},
        {QStringLiteral("at"), m_services.clock().toUTC().toString(Qt::ISODate)},
    };
}

// ---- the terminal of a process ----

std::optional<quint64> Focuser::windowOfProcess(const QList<ClientWindow> &windows,
                                                qint64 pid) const {
    // Topmost first. The pid test keeps the 0 that focusClaudeCode() passes for a missing appPid
    // from matching a window whose own pid is 0.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (pid > 0 && it->pid == pid)
            return it->id;
    return std::nullopt;
}

std::optional<Focuser::TerminalTarget> Focuser::terminalTarget(qint32 pid,
                                                               const QString &termProgram) {
    // The fallback when no host is found by process: the application comes from termProgram alone,
    // so the pid is 0, and a program not in the table gives no target.
    const auto fromTable = [&](const QString &tty) -> std::optional<TerminalTarget> {
        const auto it = termProgramBundles().constFind(termProgram);
        if (it == termProgramBundles().constEnd())
            return std::nullopt;
        return TerminalTarget{*it, 0, tty};
    };
    if (pid < 2 || !m_services.processes)
        return fromTable(QString());

    std::optional<QList<ClientWindow>> windows; // read once, when first needed
    QString tty;
    // Say process 500 on pts/3 has the parent 400 on pts/3, whose parent 300 has no terminal but
    // owns a window. The third step then returns the application of that window with pid 300 and
    // pts/3. The limit ends the walk even if the parent links formed a loop.
    for (int step = 0; step < walkLimit; ++step) {
        const auto record = m_services.processes->record(pid);
        if (!record)
            break;
        // The first device met on the way up is taken as the agent's; later ones are only compared
        // with it.
        if (tty.isEmpty() && record->terminal)
            tty = *record->terminal;
        if (!windows)
            windows =
                m_services.windows ? m_services.windows->clientWindows() : QList<ClientWindow>();
        // The first process with a window hosts the terminal, whatever program it is: one we
        // do not know goes by the name its window gives.
        for (const ClientWindow &window : *windows) {
            // Windows are tested before the device check below, so a terminal emulator that was
            // itself started from another terminal's shell is still found.
            if (window.pid != pid)
                continue;
            if (const auto appID = AppIdentifiers::forWindow(window.executable, window.wmClasses))
                return TerminalTarget{*appID, pid, tty};
        }
        // A process on another terminal device runs inside another terminal (this one was
        // started from its shell): nothing above it hosts the agent's device.
        if (record->terminal && !tty.isEmpty() && *record->terminal != tty)
            break;
        if (record->parentPid < 2)
            break;
        pid = record->parentPid;
    }
    // The device may be known although no host was found, so it is kept in the fallback.
    return fromTable(tty);
}

std::optional<quint64> Focuser::terminalWindow(const QString &tty, qint64 appPid) const {
    if (!m_services.windows || !m_services.windows->available())
        return std::nullopt;
    const QList<ClientWindow> windows = m_services.windows->clientWindows();
    if (m_services.processes) {
        // Shared by the walks from all processes of the device. Had an ancestor seen before led to
        // a window, the function would have returned, so it is not climbed again.
        QSet<qint32> visited;
        for (const ProcessRecord &process : m_services.processes->all()) {
            if (process.terminal != tty)
                continue;
            // Up from a process of the device to the first owner of a window that is not itself
            // on the device: the terminal emulator.
            std::optional<ProcessRecord> current = process;
            for (int step = 0; current && step < walkLimit; ++step) {
                if (visited.contains(current->pid))
                    break;
                visited.insert(current->pid);
                // A process without a terminal holds an empty optional, which differs from tty, so
                // an emulator started from the desktop passes this test.
                if (current->terminal != tty)
                    if (const auto window = windowOfProcess(windows, current->pid))
                        return window;
                // Started from a shell of another terminal: that one is not this device's.
                if (current->terminal && current->terminal != tty)
                    break;
                if (current->parentPid < 2)
                    break;
                // A parent with no record gives an empty optional, which ends this walk; the next
                // process of the device is tried.
                current = m_services.processes->record(current->parentPid);
            }
        }
    }
    // Reached without a process table too; then appPid alone decides.
    return windowOfProcess(windows, appPid);
}
