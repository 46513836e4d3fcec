/*
 * Reads and writes GNOME's custom shortcuts by running gsettings as a child process and parsing
 * the text it prints. Each run blocks the caller, for about five seconds at worst plus one to reap
 * a killed process. bind() writes the entry first and the list last, and bound() believes the
 * entry only if the list names it. No setting is cached, so changes made in the desktop's settings
 * show at the next call.
 */
#include "Quelp/platform/shortcuts/GnomeCustomKeybinding.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

constexpr int gsettingsTimeoutMs = 5000;
const QString listKey = QStringLiteral("custom-keybindings");

QString entry() {
    return GnomeCustomKeybinding::entrySchema + QLatin1Char(':') + GnomeCustomKeybinding::path;
}

// Runs gsettings; its standard output, trimmed, or nothing when it failed.
std::optional<QString> gsettings(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    // Also false when gsettings could not be started, so a system without it gives nothing, like a
    // failed run.
    if (!process.waitForFinished(gsettingsTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

GnomeCustomKeybinding::GnomeCustomKeybinding(QString program) : m_program(std::move(program)) {}

QString GnomeCustomKeybinding::command() const {
    // GNOME splits the command like a shell: a path with blanks is quoted.
    const QString program = m_program.contains(u' ') ? quoted(m_program) : m_program;
    return program + QStringLiteral(" --quick-paste");
}

bool GnomeCustomKeybinding::offered() const {
    // Both schemas must be installed (gnome-settings-daemon's); a keyfile or dconf backend
    // behind them is gsettings' own business.
    return gsettings({QStringLiteral("list-keys"), entrySchema}).has_value() &&
           get({listSchema, listKey}).has_value();
}

std::optional<QString> GnomeCustomKeybinding::bound() const {
    const std::optional<QString> list = get({listSchema, listKey});
    if (!list || !parseList(*list).contains(path))
        return std::nullopt;
    const std::optional<QString> binding = get({entry(), QStringLiteral("binding")});
    const std::optional<QString> text = binding ? unquoted(*binding) : std::nullopt;
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

bool GnomeCustomKeybinding::bind(const QString &accelerator) {
    const std::optional<QString> list = get({listSchema, listKey});
    if (!list)
        return false;
    // Stops at the first write that fails, so our path joins the list only once all three keys are
    // set.
    if (!set({entry(), QStringLiteral("name")}, quoted(name)) ||
        !set({entry(), QStringLiteral("command")}, quoted(command())) ||
        !set({entry(), QStringLiteral("binding")}, quoted(accelerator)))
        return false;
    QStringList paths = parseList(*list);
    // Already listed: the keys written above are the whole change, and appending would list the
    // path twice.
    if (paths.contains(path))
        return true;
    // The user's own shortcuts stay; ours goes at the end.
    paths << path;
    return set({listSchema, listKey}, printList(paths));
}

std::optional<QString> GnomeCustomKeybinding::get(const QStringList &schemaAndKey) const {
    return gsettings(QStringList{QStringLiteral("get")} + schemaAndKey);
}

bool GnomeCustomKeybinding::set(const QStringList &schemaAndKey, const QString &value) const {
    return gsettings(QStringList{QStringLiteral("set")} + schemaAndKey + QStringList{value})
        .has_value();
}

QStringList GnomeCustomKeybinding::parseList(const QString &printed) {
    QStringList items;
    // An item is a run of plain characters or backslash pairs, so an escaped quote does not end
    // it: '/a\'b/' is captured whole and loses its backslash below. An empty array, "@as []", has
    // no match and gives an empty list.
    static const QRegularExpression item(QStringLiteral(R"('((?:[^'\\]|\\.)*)')"));
    for (auto match = item.globalMatch(printed); match.hasNext();) {
        QString text = match.next().captured(1);
        text.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
        items << text;
    }
    return items;
}

QString GnomeCustomKeybinding::printList(const QStringList &items) {
    QStringList quotedItems;
    for (const QString &text : items)
        quotedItems << quoted(text);
    return QLatin1Char('[') + quotedItems.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString GnomeCustomKeybinding::quoted(const QString &text) {
    QString escaped = text;
    // Backslashes go first; the other way round, the one added before a quote would itself be
    // doubled.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

std::optional<QString> GnomeCustomKeybinding::unquoted(const QString &printed) {
    const QStringList items = parseList(printed);
    // An array of one string also parses to one item, so the opening quote decides: '<Alt>space'
    // passes, ['<Alt>space'] gives nothing.
    if (items.size() != 1 || !printed.startsWith(u'\''))
        return std::nullopt;
    return items.first();
}
