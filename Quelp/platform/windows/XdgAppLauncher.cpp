/*
 * Finds, starts and raises desktop applications through their desktop entries, the executables on
 * PATH and the session bus. AppIdentifiers turns an application id into desktop-entry ids and
 * executable names; locate picks the first that is installed, and launch builds its command line
 * from that pick. activate takes the same ids but sends a D-Bus call instead of starting a
 * process. desktopEntryPath decides whether an id counts as installed for locating, activating and
 * finding a default handler alike, so the three agree.
 */
#include "Quelp/platform/windows/XdgAppLauncher.h"

#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/windows/ActivationToken.h"
#include "Quelp/platform/windows/DesktopEntry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool startDetached(const QString &program, const QStringList &arguments) {
    // findExecutable returns an empty path when it finds nothing, so callers may pass its result
    // on unchecked.
    if (program.isEmpty())
        return false;
    // The child runs on after this program ends, with the home folder as its working directory.
    // True means only that the process started.
    return QProcess::startDetached(program, arguments, QDir::homePath());
}

// A variable set to nothing counts as unset and takes the fallback. Empty parts are dropped:
// "/a::/b" gives "/a" and "/b".
QStringList listFrom(const QString &variable, const QString &fallback) {
    const QString value = qEnvironmentVariable(variable.toLatin1().constData());
    return (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
}

// mimeapps.list files from the most to the least important.
QStringList mimeappsFiles() {
    const QString name = QStringLiteral("/mimeapps.list");
    QStringList files;
    // The user's own file has to come first, because defaultHandlers ranks ids by where they first
    // appear.
    files << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + name;
    for (const QString &dir :
         listFrom(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg")))
        files << dir + name;
    files << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/applications") + name;
    for (const QString &dir :
         listFrom(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share")))
        files << dir + QStringLiteral("/applications") + name;
    return files;
}

// For the type "text/html", the line "text/html=a.desktop; b.desktop;" gives "a" and "b". A file
// that cannot be opened gives an empty list, so mimeappsFiles need not check which files exist.
QStringList defaultsIn(const QString &path, const QString &mimeType) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inDefaults = false;
    QStringList ids;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Any other group header switches reading off again, so associations that are merely
            // added or removed are not taken for defaults.
            inDefaults = line == QLatin1String("[Default Applications]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The key must match exactly. A commented-out line fails here too, as its "#" stays part
        // of the key.
        if (!inDefaults || equals < 0 || line.left(equals).trimmed() != mimeType)
            continue;
        for (QString id : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts)) {
            id = id.trimmed();
            // 8 is the length of ".desktop"; ids are kept without it, and desktopEntryPath appends
            // it again.
            if (id.endsWith(QLatin1String(".desktop")))
                id.chop(8);
            if (!id.isEmpty())
                ids << id;
        }
    }
    return ids;
}

} // namespace

QString XdgAppLauncher::desktopEntryPath(const QString &desktopID) {
    // locate returns the first match, the user's folder before the system ones. A hidden entry
    // there therefore masks a system entry with the same id, as the search does not go on.
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                desktopID + QStringLiteral(".desktop"));
    if (path.isEmpty())
        return {};
    const auto entry = DesktopEntry::load(path);
    if (!entry || entry->hidden)
        return {};
    // An entry whose TryExec program is missing counts as not installed. findExecutable covers a
    // bare name on PATH, the file check a path.
    if (!entry->tryExec.isEmpty() && QStandardPaths::findExecutable(entry->tryExec).isEmpty() &&
        !QFileInfo(entry->tryExec).isExecutable())
        return {};
    return path;
}

std::optional<AppLauncher::Location> XdgAppLauncher::locate(const QString &appID) const {
    const auto known = AppIdentifiers::entry(appID);
    if (!known)
        return std::nullopt;
    // Desktop entries are tried before executables, each in the order AppIdentifiers lists them.
    // Only one part of the Location is filled, and launch takes an empty desktopEntry to mean a
    // bare executable.
    for (const QString &id : known->desktopIDs) {
        const QString path = desktopEntryPath(id);
        if (!path.isEmpty())
            return Location{path, {}};
    }
    for (const QString &name : known->executables) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return Location{{}, path};
    }
    return std::nullopt;
}

bool XdgAppLauncher::launch(const QString &appID, const QStringList &open) {
    const auto location = locate(appID);
    if (!location)
        return false;
    if (location->desktopEntry.isEmpty())
        return startDetached(location->executable, open);
    // Location carries only the path, so the entry is loaded again; it may have gone since locate
    // saw it, hence the check.
    const auto entry = DesktopEntry::load(location->desktopEntry);
    const auto command = entry ? entry->command(open, location->desktopEntry) : std::nullopt;
    if (!command)
        return false;
    QString program = command->first();
    // A bare name is looked up on PATH; when it is not there, program becomes empty and
    // startDetached reports false.
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    return startDetached(program, command->mid(1));
}

bool XdgAppLauncher::activate(const QString &appID) {
    const auto known = AppIdentifiers::entry(appID);
    if (!known)
        return false;
    // Stops at the first id whose application answers the call; ids that are not installed or not
    // D-Bus activatable are passed over.
    for (const QString &id : known->desktopIDs)
        if (activateDesktopEntry(id))
            return true;
    return false;
}

bool XdgAppLauncher::activateDesktopEntry(const QString &desktopID) {
    const QString path = desktopEntryPath(desktopID);
    const auto entry = path.isEmpty() ? std::nullopt : DesktopEntry::load(path);
    if (!entry || !entry->dbusActivatable)
        return false;
    // The entry's id is its bus name, and its object path the same with "/" for ".".
    QString objectPath = u'/' + desktopID;
    // Object paths allow no hyphen, so "org.example.My-App" becomes "/org/example/My_App".
    objectPath.replace(u'.', u'/').replace(u'-', u'_');
    QVariantMap platformData;
    const QString token = ActivationToken::make(desktopID);
    // The same token goes under both keys, the Wayland name and the older startup-notification
    // one. Without a token neither key is sent, and the call is still made.
    if (!token.isEmpty()) {
        platformData.insert(QStringLiteral("activation-token"), token);
        platformData.insert(QStringLiteral("desktop-startup-id"), token);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        desktopID, objectPath, QStringLiteral("org.freedesktop.Application"),
        QStringLiteral("Activate"));
    call << platformData;
    // Blocks the caller for up to 5 seconds. An error reply or a timeout comes back as an error
    // message, which gives false.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool XdgAppLauncher::run(const QStringList &programs, const QStringList &arguments) {
    for (const QString &name : programs) {
        // The first program found decides the result: if it fails to start, the later names are
        // not tried.
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return startDetached(path, arguments);
    }
    return false;
}

bool XdgAppLauncher::openURL(const QString &url) {
    // True means that xdg-open was started, not that the link was opened.
    return run({QStringLiteral("xdg-open")}, {url});
}

bool XdgAppLauncher::showInFileManager(const QString &path) {
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    // A file manager that is not running still counts when the bus can start it on demand. Without
    // a bus, names is null and neither question is asked.
    const bool reachable = names && (names->isServiceRegistered(service).value() ||
                                     names->activatableServiceNames().value().contains(service));
    if (reachable) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                           service, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // send does not wait for an answer, so true means only that the message was queued.
        return bus.send(call);
    }
    // Without the interface, open the folder that holds it.
    return openURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString());
}

QStringList XdgAppLauncher::defaultHandlers(const QString &mimeType) {
    QStringList ids;
    // An id keeps its first place: "a" in the user's file and "b;a" in a system file give "a",
    // "b".
    for (const QString &file : mimeappsFiles())
        for (const QString &id : defaultsIn(file, mimeType))
            if (!ids.contains(id))
                ids << id;
    return ids;
}

std::optional<QString> XdgAppLauncher::defaultApplication(const QString &scheme) const {
    // Handlers that are set but no longer installed are skipped, so a leftover id does not hide
    // the next one.
    for (const QString &id : defaultHandlers(QStringLiteral("x-scheme-handler/") + scheme)) {
        if (desktopEntryPath(id).isEmpty())
            continue;
        // The first installed handler is the default; it may be one we do not know.
        for (const AppIdentifiers::Entry &entry : AppIdentifiers::all())
            if (entry.desktopIDs.contains(id))
                return entry.appID;
        return std::nullopt;
    }
    return std::nullopt;
}
