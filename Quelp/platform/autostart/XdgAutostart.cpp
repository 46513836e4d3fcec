/*
 * Writes, reads and removes one desktop entry file, whose content is the only record of the state.
 * registerApp builds the text with entryText and writes it to entryPath; status reads the same
 * path and lets entryEnabled judge it. unregisterApp deletes the file.
 */
#include "Quelp/platform/autostart/XdgAutostart.h"

#include "WimbleCore/base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Quotes a path for the Exec key: inside double quotes the characters " ` $ \ take a
// backslash, and the key's own string escaping then doubles every backslash; a literal % is
// written %%. Line breaks cannot be written at all.
std::optional<QString> execArgument(const QString &path) {
    // An empty path is refused too, since entryEnabled would have no program to start.
    if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return std::nullopt;
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // This must follow the loop, so that the backslashes added there are doubled as well: /a$b
    // becomes /a\$b and then /a\\$b. A backslash in the path ends up as four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Words other than true and false match neither test, so such a value does not switch an entry
// off.
bool isFalse(const QByteArray &value) {
    return value.trimmed().toLower() == "false";
}
bool isTrue(const QByteArray &value) {
    return value.trimmed().toLower() == "true";
}

} // namespace

XdgAutostart::XdgAutostart(QString executable) : m_executable(std::move(executable)) {}

QString XdgAutostart::entryPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/quelp.desktop");
}

std::optional<QByteArray> XdgAutostart::entryText(const QString &executable) {
    const std::optional<QString> exec = execArgument(executable);
    if (!exec)
        return std::nullopt;
    QByteArray text = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Quelp\n"
                      "Comment=Tells you when your AI chats are done\n";
    text += "Exec=" + exec->toUtf8() + "\n";
    text += "Icon=quelp\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool XdgAutostart::entryEnabled(const QByteArray &text) {
    // An entry counts as on when it has the right type, a command and no switch turned off. With
    // Type=Application, Exec=quelp and Hidden=true, the first two hold but off is set, so the
    // result is false.
    bool inEntry = false;
    bool application = false;
    bool hasExec = false;
    bool off = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Keys count only inside the main group; another group header ends it.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // Splits at the first equals sign only, so a command such as quelp --x=1 keeps its own.
        const qsizetype equals = line.indexOf('=');
        if (!inEntry || equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Type")
            application = value == "Application";
        else if (key == "Exec")
            hasExec = !value.isEmpty();
        else if (key == "Hidden")
            off = off || isTrue(value);
        else if (key == "X-GNOME-Autostart-enabled")
            off = off || isFalse(value);
    }
    return application && hasExec && !off;
}

LoginItemService::Status XdgAutostart::status() const {
    QFile file(entryPath());
    // A missing file and an unreadable one both count as not registered.
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    return entryEnabled(file.readAll()) ? Status::enabled : Status::notRegistered;
}

std::optional<QString> XdgAutostart::registerApp() {
    const std::optional<QByteArray> text = entryText(m_executable);
    if (!text)
        return QStringLiteral("the program's path cannot be written in an autostart entry");
    // The whole file is replaced, so a Hidden=true left there by the session's settings is gone
    // afterwards.
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("couldn't create the folder ") + QFileInfo(path).absolutePath();
    // The entry is the desktop's to read: the mode of an ordinary desktop file.
    const AtomicFile::WriteResult written = AtomicFile::write(path, *text, {.mode = 0644});
    if (!written)
        return AtomicFile::describeError(written.error);
    return std::nullopt;
}

std::optional<QString> XdgAutostart::unregisterApp() {
    QFile file(entryPath());
    // With no entry the wanted state already holds, so this is a success.
    if (!file.exists())
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}
