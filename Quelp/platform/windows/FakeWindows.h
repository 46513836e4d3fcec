#pragma once

#include "Quelp/platform/windows/AppLauncher.h"
#include "Quelp/platform/windows/WindowSystem.h"

#include <QHash>
#include <functional>

// Stand-in for tests: windows a test lays out, recording every request. Activating a window
// makes it the active one and moves it to the top, as a window manager would, unless
// `activationsIgnored` says the window manager refuses.
class FakeWindows : public WindowSystem {
public:
    bool isAvailable = true;
    QList<ClientWindow> windows; // bottom to top
    std::optional<quint64> active;
    std::optional<QRect> area;
    QHash<quint64, QRect> frames;
    bool activationsIgnored = false;

    QList<quint64> activations;
    QList<std::pair<quint64, QRect>> placements;

    ClientWindow &add(quint64 id, qint64 pid, const QString &executable, const QString &title = {},
                      const QStringList &wmClasses = {}) {
        windows << ClientWindow{id, pid, executable, wmClasses, title};
        return windows.last();
    }

    bool available() const override { return isAvailable; }
    QList<ClientWindow> clientWindows() const override { return windows; }
    std::optional<quint64> activeWindow() const override { return active; }
    bool activate(quint64 window) override {
        activations << window;
        if (activationsIgnored)
            return true;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            if (windows[i].id == window) {
                windows.move(i, windows.size() - 1);
                active = window;
                return true;
            }
        }
        return false;
    }
    std::optional<QRect> workArea() const override { return area; }
    bool moveResize(quint64 window, const QRect &frame) override {
        placements.append({window, frame});
        frames.insert(window, frame);
        return true;
    }
    std::optional<QRect> frameGeometry(quint64 window) const override {
        const auto it = frames.constFind(window);
        return it == frames.constEnd() ? std::nullopt : std::optional<QRect>(*it);
    }

    // Tells the watchers of the client list, as a window manager would after `windows`
    // changed.
    void clientListChanged() const {
        for (const auto &watcher : listWatchers)
            watcher();
    }
    bool watchClientList(std::function<void()> changed) override {
        if (!listWatchable)
            return false;
        listWatchers.append(std::move(changed));
        return true;
    }
    bool listWatchable = true;
    QList<std::function<void()>> listWatchers;

    // The active window is not followed unless a test says so: tests that move the front
    // application by hand rely on its users looking now and then instead.
    bool watchActiveWindow(std::function<void()> changed) override {
        if (!activeWatchable)
            return false;
        activeWatchers.append(std::move(changed));
        return true;
    }
    void activeWindowChanged() const {
        for (const auto &watcher : activeWatchers)
            watcher();
    }
    bool activeWatchable = false;
    QList<std::function<void()>> activeWatchers;
};

// Stand-in for tests: installed applications a test names, recording what is started.
class FakeLauncher : public AppLauncher {
public:
    QHash<QString, Location> installed; // by logical identifier
    QStringList programsOnPath;         // names `run` finds
    std::optional<QString> defaultForHttps;
    bool startFails = false;

    struct Launch {
        QString appID;
        QStringList open;
        bool operator==(const Launch &) const = default;
    };
    QList<Launch> launched;
    QList<QStringList> ran; // program, then arguments
    QStringList openedURLs;
    QStringList shown;
    std::function<void(const QString &appID)> onLaunch;

    QStringList activatable; // apps D-Bus activation reaches
    QStringList activated;
    bool activate(const QString &appID) override {
        if (!activatable.contains(appID))
            return false;
        activated << appID;
        return true;
    }

    std::optional<Location> locate(const QString &appID) const override {
        const auto it = installed.constFind(appID);
        return it == installed.constEnd() ? std::nullopt : std::optional<Location>(*it);
    }
    bool launch(const QString &appID, const QStringList &open = {}) override {
        if (!installed.contains(appID))
            return false;
        launched.append({appID, open});
        if (onLaunch)
            onLaunch(appID);
        return !startFails;
    }
    bool run(const QStringList &programs, const QStringList &arguments) override {
        for (const QString &program : programs) {
            if (programsOnPath.contains(program)) {
                ran.append(QStringList{program} + arguments);
                return !startFails;
            }
        }
        return false;
    }
    bool openURL(const QString &url) override {
        openedURLs << url;
        return true;
    }
    bool showInFileManager(const QString &path) override {
        shown << path;
        return true;
    }
    std::optional<QString> defaultApplication(const QString &scheme) const override {
        return scheme == QLatin1String("https") ? defaultForHttps : std::nullopt;
    }
};
