#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QFileSystemWatcher;
class QTimer;

// The app's side of the Claude Code connection: places the hook script in the
// application-support folder and has ClaudeHooks add or remove the hook entries in Claude Code's
// settings file. Publishes whether the hooks are installed and the text of the last connect or
// disconnect. Main thread only; every operation is synchronous and never throws.
class ClaudeCodeConnector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)

public:
    // The port the hook script posts to: the local HTTP server's.
    static constexpr int serverPort = 51789;
    static inline const QString scriptName = QStringLiteral("quelp-hook.sh");

    // What connecting says when the system has no curl for the hook script to run.
    static inline const QString curlMissing = QStringLiteral(
        "Claude Code can't reach Quelp without curl, which isn't installed. Install the “curl” "
        "package, then connect again.");

    // Where the files are; computed on each use, so a changed HOME is followed.
    struct Locations {
        std::function<QString()> settingsFile;  // ~/.claude/settings.json
        std::function<QString()> supportFolder; // AppPaths::support()
        // The curl the hook script runs; none when the system has none.
        std::function<std::optional<QString>()> curl; // findCurl(programFolders())
    };
    static Locations defaultLocations();

    // The folders of PATH (absolute ones only), or the usual system folders when PATH is empty.
    static QStringList programFolders();
    // The first executable file named curl in `folders`, as a path in that folder.
    static std::optional<QString> findCurl(const QStringList &folders);

    explicit ClaudeCodeConnector(Locations locations = defaultLocations(),
                                 QObject *parent = nullptr);

    // The process-wide connector, as the composition root registered it.
    static ClaudeCodeConnector &shared();

    // Both hooks are present in the settings file (entries of the earlier product count too).
    // Set only by refresh().
    bool connected() const { return m_connected; }
    // The outcome of the last connect or disconnect in this process; never cleared.
    const std::optional<QString> &message() const { return m_message; }

    // Writes the hook script, installs the hooks, sets the message, then refreshes. Returns
    // whether the hooks were installed (the outcome is in message() either way).
    bool connect();
    // Removes the hooks (the script stays), sets the message, then refreshes. Returns whether the
    // settings file was handled.
    bool disconnect();
    // Re-reads the settings file, sets connected, and puts the script back while connected.
    void refresh();
    // From now on, refreshes whenever Claude Code's settings may have changed (Claude Code, the
    // user or another Quelp process writing them): watches the home folder for ~/.claude to
    // appear, ~/.claude for the settings file to be created or replaced, and the file itself for
    // changes in place. Changes within `settleMs` make one refresh.
    void watchSettings();
    static constexpr int settleMs = 100;

    QString settingsFile() const { return m_locations.settingsFile(); }
    QString scriptPath() const;

signals:
    void connectedChanged(bool connected);
    void messageChanged();

private:
    // Writes the script when its content differs and sets mode 0755; throws ClaudeHooks::FileError,
    // or ClaudeHooks::Failure with curlMissing when there is no curl to write it for.
    void writeScript() const;
    void setMessage(const QString &text);
    // Watches what exists now of the three paths; the file anew, as it may have been replaced.
    void armWatch();

    Locations m_locations;
    QFileSystemWatcher *m_watch = nullptr;
    QTimer *m_settle = nullptr;
    bool m_connected = false;
    std::optional<QString> m_message;
};
