/*
 * Reads the text of a .desktop file and turns its Exec value into an argument list. Escapes come
 * off in two layers: parsing undoes the string escapes of each value, and splitting then applies
 * the quoting rules to the result. Field codes are filled in last, word by word, so a file name
 * with spaces or quotes stays one argument.
 */
#include "Quelp/platform/windows/DesktopEntry.h"

#include <QFile>

namespace {

// Undoes the string escapes of a desktop-entry value: \s \n \t \r \\ (others stay as written,
// so that the Exec quoting rules still see them, as \" inside a quoted word).
QString unescapeValue(const QString &value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Both characters are consumed together, so an escaped backslash followed by n gives a
        // backslash and an n, not a line break.
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            out += c;
            out += next;
            break;
        }
    }
    return out;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QString &text) {
    DesktopEntry entry;
    bool inMain = false;
    bool hasExec = false;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group, such as a desktop action, turns reading off, so its own Exec or
            // Name can't replace the main one.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        // Only the first equals sign separates: "Exec=env A=1 app" gives the key Exec and the
        // value "env A=1 app".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // Keys must match exactly, so a translated "Name[de]" is passed over. When a key is
        // repeated, the last one wins.
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Exec")) {
            entry.exec = value;
            hasExec = true;
        } else if (key == QLatin1String("TryExec")) {
            entry.tryExec = value;
        } else if (key == QLatin1String("Name")) {
            entry.name = value;
        } else if (key == QLatin1String("Hidden")) {
            entry.hidden = value == QLatin1String("true");
        } else if (key == QLatin1String("DBusActivatable")) {
            entry.dbusActivatable = value == QLatin1String("true");
        }
    }
    if (!hasExec || entry.exec.trimmed().isEmpty())
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(QString::fromUtf8(file.readAll()));
}

std::optional<QStringList> DesktopEntry::split(const QString &exec) {
    QStringList words;
    QString word;
    // Kept apart from the word's text so that an empty pair of quotes still yields an empty
    // argument.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                // The character after a backslash is taken literally, so an escaped quote doesn't
                // close the quoted part.
                word += exec.at(++i);
            } else {
                word += c;
            }
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

std::optional<QStringList> DesktopEntry::command(const QStringList &open,
                                                 const QString &entryPath) const {
    // With two links to open, "app --new %U" becomes four arguments: app, --new and both links.
    // With none it becomes two.
    const auto words = split(exec);
    if (!words || words->isEmpty())
        return std::nullopt;
    QStringList out;
    bool tookFiles = false;
    for (const QString &word : *words) {
        // A field code standing alone may become several arguments, or none.
        if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
            out << open;
            tookFiles = true;
            continue;
        }
        if (word == QLatin1String("%i"))
            continue;
        QString expanded;
        bool dropped = false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            // A percent sign at the very end of a word has no code after it and is kept as
            // written.
            if (word.at(i) != u'%' || i + 1 == word.size()) {
                expanded += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            switch (code.unicode()) {
            case '%':
                expanded += u'%';
                break;
            case 'f':
            case 'u':
                tookFiles = true;
                // With nothing to open, a lone %f disappears, while "--file=%f" stays as
                // "--file=".
                if (open.isEmpty())
                    dropped = word.size() == 2;
                else
                    expanded += open.first();
                break;
            case 'c':
                expanded += name;
                break;
            case 'k':
                expanded += entryPath;
                break;
            default:
                break; // %i inside a word, deprecated codes
            }
        }
        // A word that starts with a code and expands to nothing is left out too, whereas an empty
        // quoted word is passed on.
        if (!dropped && !(expanded.isEmpty() && word.startsWith(u'%')))
            out << expanded;
    }
    // Any file or link code turns this off, even one that takes a single item: "viewer %f" with a
    // and b opens only a.
    if (!tookFiles)
        out << open;
    if (out.isEmpty())
        return std::nullopt;
    return out;
}
