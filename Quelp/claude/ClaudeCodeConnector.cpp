/*
 * Links Claude Code to the app in two parts: a hook script in the support folder, which calls
 * curl, and hook entries in Claude Code's settings file that point at it. Connecting and
 * disconnecting change the settings, set a message for the user and end in a refresh, which reads
 * the file again and takes the connected state from there. A file watcher triggers the same
 * refresh when the settings change from outside. While connected, each refresh also renews the
 * script.
 */
#include "Quelp/claude/ClaudeCodeConnector.h"

#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/claude/ClaudeHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// The same bits as mode 0755: the owner may write, everyone may read and run.
constexpr QFileDevice::Permissions scriptMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

QString fileName(const QString &path) {
    return QFileInfo(path).fileName();
}

// The current content as text, or none when it cannot be read or is not UTF-8.
std::optional<QString> currentText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QString text = QString::fromUtf8(bytes);
    // Invalid bytes decode to replacement characters, so encoding the text again gives different
    // bytes. That comparison is what detects a file that is not UTF-8.
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

} // namespace

ClaudeCodeConnector::Locations ClaudeCodeConnector::defaultLocations() {
    // These are functions, not fixed values, so the search for curl, for one, runs afresh for each
    // script check and notices a changed PATH or a moved program.
    return {[] { return QDir::homePath() + QStringLiteral("/.claude/settings.json"); },
            [] { return AppPaths::support(); }, [] { return findCurl(programFolders()); }};
}

QStringList ClaudeCodeConnector::programFolders() {
    QStringList folders;
    const QStringList path =
        qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // A relative entry would name a different program depending on where Claude Code runs.
    for (const QString &folder : path)
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    // The standard folders stand in only when nothing usable is left; they are not added to a
    // working PATH. "bin::/opt/x" gives just "/opt/x", while "bin" alone gives all three defaults.
    if (folders.isEmpty())
        folders = {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                   QStringLiteral("/bin")};
    return folders;
}

std::optional<QString> ClaudeCodeConnector::findCurl(const QStringList &folders) {
    for (const QString &folder : folders) {
        // Cleaning removes doubled slashes, so "/usr/bin/" gives "/usr/bin/curl". The first match
        // wins, as in a shell's lookup, and its full path goes into the script.
        const QString candidate = QDir::cleanPath(folder + QStringLiteral("/curl"));
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return std::nullopt;
}

ClaudeCodeConnector::ClaudeCodeConnector(Locations locations, QObject *parent)
    : QObject(parent), m_locations(std::move(locations)) {}

ClaudeCodeConnector &ClaudeCodeConnector::shared() {
    return SharedInstance<ClaudeCodeConnector>::get();
}

QString ClaudeCodeConnector::scriptPath() const {
    return m_locations.supportFolder() + QLatin1Char('/') + scriptName;
}

void ClaudeCodeConnector::writeScript() const {
    // Without curl every signal would be lost in silence, so there is no script to write.
    const std::optional<QString> curl = m_locations.curl ? m_locations.curl() : std::nullopt;
    if (!curl)
        throw ClaudeHooks::Failure(curlMissing);
    const QString path = scriptPath();
    const QString wanted = ClaudeHooks::hookScript(serverPort, *curl);
    // A missing or unreadable script yields no text, which differs from any wanted text, so it is
    // written like an outdated one. An equal script is left untouched on disk.
    if (currentText(path) != wanted) {
        const AtomicFile::WriteResult written =
            AtomicFile::write(path, wanted.toUtf8(), {.mode = 0755});
        if (!written)
            throw ClaudeHooks::FileError(
                QStringLiteral("The file “%1” couldn't be saved: %2.")
                    .arg(fileName(path), AtomicFile::describeError(written.error)));
    }
    // Done even when the text was already right, so a script that lost its execute bit works
    // again.
    if (!QFile::setPermissions(path, scriptMode))
        throw ClaudeHooks::FileError(
            QStringLiteral("The permissions of “%1” couldn't be set.").arg(fileName(path)));
}

bool ClaudeCodeConnector::connect() {
    bool ok = false;
    try {
        // The script first: hooks are never registered for a script that cannot be written.
        writeScript();
        const std::optional<QString> copy = ClaudeHooks::connect(settingsFile(), scriptPath());
        QString text = QStringLiteral("Connected.");
        if (copy)
            text += QStringLiteral(" A backup of Claude Code's settings was saved first (%1).")
                        .arg(fileName(*copy));
        setMessage(text);
        ok = true;
    } catch (const ClaudeHooks::Failure &failure) {
        setMessage(failure.description());
    }
    // Runs after failure too: the connected state comes from what the settings file now holds, not
    // from `ok`. The message set above is not touched by it.
    refresh();
    return ok;
}

bool ClaudeCodeConnector::disconnect() {
    bool ok = false;
    try {
        // Only the settings file is passed here; the script stays in the support folder, ready for
        // a later connect.
        const std::optional<QString> copy = ClaudeHooks::disconnect(settingsFile());
        QString text =
            QStringLiteral("Disconnected. Everything else in Claude Code was left as it was.");
        if (copy)
            text += QStringLiteral(" Backup: %1 in ~/.claude.").arg(fileName(*copy));
        setMessage(text);
        ok = true;
    } catch (const ClaudeHooks::Failure &failure) {
        setMessage(failure.description());
    }
    refresh();
    return ok;
}

void ClaudeCodeConnector::refresh() {
    bool installed = false;
    try {
        installed = ClaudeHooks::isInstalled(ClaudeHooks::read(settingsFile()));
    } catch (const ClaudeHooks::Failure &) {
        installed = false; // an unreadable file means not connected; the message stays
    }
    // The signal goes out only on a real change, so frequent refreshes stay quiet for listeners.
    if (installed != m_connected) {
        m_connected = installed;
        emit connectedChanged(m_connected);
    }
    // Keeps the script in step while hooks point at it, for example after it was deleted or curl
    // moved. A failure here changes neither the connected state nor the message.
    if (m_connected) {
        try {
            writeScript();
        } catch (const ClaudeHooks::Failure &) {
            // The next refresh tries again.
        }
    }
}

void ClaudeCodeConnector::watchSettings() {
    // A second call does nothing, which prevents duplicate watchers and timers. The first only
    // arms the watch; the state is not read until something changes or refresh is called.
    if (m_watch)
        return;
    m_watch = new QFileSystemWatcher(this);
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    QObject::connect(m_settle, &QTimer::timeout, this, [this] {
        // Watches are renewed before the file is read, so a change that lands during the refresh
        // is still reported.
        armWatch();
        refresh();
    });
    // A busy home folder must not keep postponing the refresh, so a running timer is left alone.
    const auto changed = [this] {
        // The first change starts the wait and later ones in that time join it, so a burst of
        // writes ends in one refresh.
        if (!m_settle->isActive())
            m_settle->start();
    };
    QObject::connect(m_watch, &QFileSystemWatcher::directoryChanged, this, changed);
    QObject::connect(m_watch, &QFileSystemWatcher::fileChanged, this, changed);
    armWatch();
}

void ClaudeCodeConnector::armWatch() {
    const QString file = settingsFile();
    const QString folder = QFileInfo(file).absolutePath();
    const QString home = QFileInfo(folder).absolutePath();
    // Everything is taken off and added again because the watcher drops a file once it is removed
    // or renamed, as happens when a program saves by replacing it.
    const QStringList watched = m_watch->files() + m_watch->directories();
    if (!watched.isEmpty())
        m_watch->removePaths(watched);
    QStringList paths;
    // For "~/.claude/settings.json" these are "~", "~/.claude" and the file itself. The parents
    // matter when the file or its folder does not exist yet: its creation shows up as a change of
    // the folder above, and the next arming then includes it.
    for (const QString &path : {home, folder, file})
        if (QFileInfo::exists(path))
            paths.append(path);
    if (!paths.isEmpty())
        m_watch->addPaths(paths);
}

void ClaudeCodeConnector::setMessage(const QString &text) {
    m_message = text;
    emit messageChanged();
}
