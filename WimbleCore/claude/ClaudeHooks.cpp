// The document side of the settings editor: recognising, adding and removing Quelp's hook
// entries, and the hook script with its command line. The file side is in ClaudeHooksFile.cpp.
#include "WimbleCore/claude/ClaudeHooks.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <functional>

namespace {

const QString hooksKey = QStringLiteral("hooks");
const QString commandKey = QStringLiteral("command");

// Matches by substring anywhere in the command line, so the script's folder and the quoting around
// its path make no difference.
bool isQuelpCommand(const QString &command) {
    return command.contains(ClaudeHooks::marker) || command.contains(ClaudeHooks::legacyMarker);
}

// The entries of one event, in every group; anything of the wrong kind has none.
QJsonArray entriesOf(const QJsonValue &eventValue) {
    QJsonArray entries;
    // toArray() and toObject() give empty containers for other kinds of value, so malformed
    // settings simply end the loops without a check at each level.
    for (const QJsonValue &group : eventValue.toArray()) {
        const QJsonValue groupHooks = group.toObject().value(hooksKey);
        for (const QJsonValue &entry : groupHooks.toArray())
            entries.append(entry);
    }
    return entries;
}

// The entry's command when it is an object with a string "command"; else none.
std::optional<QString> commandOf(const QJsonValue &entry) {
    const QJsonValue command = entry.toObject().value(commandKey);
    // Tested before toString(), which would turn a missing or numeric "command" into a null string
    // that looks like a real one.
    if (!command.isString())
        return std::nullopt;
    return command.toString();
}

bool hasEntry(const QJsonValue &eventValue, const std::function<bool(const QString &)> &matches) {
    for (const QJsonValue &entry : entriesOf(eventValue)) {
        const std::optional<QString> command = commandOf(entry);
        if (command && matches(*command))
            return true;
    }
    return false;
}

// The groups of one event without Quelp's entries; `changed` tells whether anything was dropped.
QJsonArray withoutQuelpEntries(const QJsonArray &groups, bool &changed) {
    // The caller must set `changed` to false first: it is only ever raised here, never reset.
    QJsonArray kept;
    for (const QJsonValue &group : groups) {
        const QJsonObject groupObject = group.toObject();
        // A group of a shape not understood here is passed through unchanged instead of being
        // lost.
        if (!group.isObject() || !groupObject.value(hooksKey).isArray()) {
            kept.append(group);
            continue;
        }
        QJsonArray remaining;
        bool dropped = false;
        for (const QJsonValue &entry : groupObject.value(hooksKey).toArray()) {
            const std::optional<QString> command = commandOf(entry);
            if (command && isQuelpCommand(*command))
                dropped = true;
            else
                remaining.append(entry);
        }
        // An untouched group is kept even if its list was already empty. A group disappears only
        // when dropping Quelp's entries emptied it: [quelp, other] becomes [other], while [quelp]
        // goes altogether.
        if (!dropped) {
            kept.append(group);
        } else if (!remaining.isEmpty()) {
            // Starting from a copy keeps the group's other members; only the entry list is
            // replaced.
            QJsonObject rebuilt = groupObject;
            rebuilt.insert(hooksKey, remaining);
            kept.append(rebuilt);
        }
        changed = changed || dropped;
    }
    return kept;
}

// Inside single quotes the shell expands nothing; a quote itself is closed, escaped, reopened.
QString singleQuoted(const QString &text) {
    QString quoted = text;
    // For example, it's becomes 'it'\''s', which the shell joins back into one word.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A path the shell takes as it is when it holds nothing but letters, digits and "/._+-" (so the
// usual /usr/bin/curl stays as it always was); anything else goes in single quotes.
QString shellWord(const QString &path) {
    // The + demands at least one character, so an empty path is quoted as '' and still forms a
    // word. A path with a space, such as /opt/my tools/curl, is quoted too.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    return plain.match(path).hasMatch() ? path : singleQuoted(path);
}

} // namespace

namespace ClaudeHooks {

const QList<HookEvent> &events() {
    static const QList<HookEvent> list{
        {QStringLiteral("Stop"), QStringLiteral("stop")},
        {QStringLiteral("Notification"), QStringLiteral("notification")}};
    return list;
}

bool isInstalled(const QJsonObject &settings) {
    const QJsonValue hooks = settings.value(hooksKey);
    if (!hooks.isObject())
        return false;
    for (const HookEvent &event : events()) {
        // A missing event gives an undefined value, which holds no entries, so having only one of
        // the two events counts as not installed.
        if (!hasEntry(hooks.toObject().value(event.event), isQuelpCommand))
            return false;
    }
    return true;
}

bool hasLegacyHooks(const QJsonObject &settings) {
    const QJsonValue hooks = settings.value(hooksKey);
    if (!hooks.isObject())
        return false;
    const QJsonObject hooksObject = hooks.toObject();
    // Walks every event found in the settings, not just those in events().
    for (auto it = hooksObject.begin(); it != hooksObject.end(); ++it) {
        if (hasEntry(it.value(),
                     [](const QString &command) { return command.contains(legacyMarker); }))
            return true;
    }
    return false;
}

QJsonObject uninstall(const QJsonObject &settings, bool removeEmptyHooksKey) {
    if (!settings.value(hooksKey).isObject())
        return settings;
    QJsonObject hooks = settings.value(hooksKey).toObject();
    // The names are copied up front because the loop inserts into and removes from `hooks`.
    const QStringList eventNames = hooks.keys();
    for (const QString &name : eventNames) {
        const QJsonValue value = hooks.value(name);
        if (!value.isArray())
            continue;
        bool changed = false;
        const QJsonArray groups = withoutQuelpEntries(value.toArray(), changed);
        // Skipping unchanged events leaves an event the user had already left empty in place.
        if (!changed)
            continue;
        if (groups.isEmpty())
            hooks.remove(name);
        else
            hooks.insert(name, groups);
    }
    QJsonObject result = settings;
    // This also removes a "hooks" object that was empty from the start, not just one emptied
    // above.
    if (hooks.isEmpty() && removeEmptyHooksKey)
        result.remove(hooksKey);
    else
        result.insert(hooksKey, hooks);
    return result;
}

QJsonObject install(const QJsonObject &settings, const QString &scriptPath) {
    // Removing first makes a repeated install end with one entry per event, and moves an old
    // script path to the new one.
    QJsonObject result = uninstall(settings, false);
    const QJsonValue existing = result.value(hooksKey);
    // A value of another kind is replaced by a new container, here and for each event below.
    // installText calls this only with an empty document.
    QJsonObject hooks = existing.isObject() ? existing.toObject() : QJsonObject{};
    for (const HookEvent &event : events()) {
        const QJsonValue value = hooks.value(event.event);
        QJsonArray groups = value.isArray() ? value.toArray() : QJsonArray{};
        // Appended last, so the user's own groups keep their order.
        groups.append(quelpGroup(scriptPath, event.arg));
        hooks.insert(event.event, groups);
    }
    result.insert(hooksKey, hooks);
    return result;
}

QJsonObject quelpGroup(const QString &scriptPath, const QString &arg) {
    const QJsonObject entry{{QStringLiteral("type"), QStringLiteral("command")},
                            {commandKey, command(scriptPath, arg)},
                            {QStringLiteral("timeout"), 10}};
    return QJsonObject{{hooksKey, QJsonArray{entry}}};
}

// Accepts just the four white-space characters JSON allows; with no bytes the loop never runs and
// the answer is true.
bool isBlank(const QByteArray &bytes) {
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// For "/home/a b/quelp-hook.sh" and "stop" this gives '/home/a b/quelp-hook.sh' stop. The argument
// is not quoted, so it must be a plain word, as those in events() are.
QString command(const QString &scriptPath, const QString &arg) {
    return singleQuoted(scriptPath) + QLatin1Char(' ') + arg;
}

// The script's first argument picks the URL's last part, "stop" when absent. The empty Expect
// header keeps curl from waiting for a go-ahead before sending a larger body, and --data-binary
// passes standard input on unaltered. $PPID is the process that started the script. Output is
// discarded and the exit status is 0 even when curl fails, so an app that isn't running causes no
// hook error.
QString hookScript(int port, const QString &curlPath) {
    // %1 is the port and %2 the curl path. Both go into one arg() call, which substitutes in a
    // single pass, so a "%1" inside the path is not replaced in turn.
    return QStringLiteral(
               "#!/bin/sh\n"
               "# quelp-hook: written by Quelp. Sends \"done\" / \"needs you\" signals to the app "
               "on this computer only.\n"
               "# Safe to delete; use \"Disconnect Claude Code\" in Quelp's settings to remove the "
               "hooks too.\n"
               "EVENT=\"${1:-stop}\"\n"
               "%2 -s -m 2 -o /dev/null -X POST "
               "\"http://127.0.0.1:%1/claude-code/$EVENT\" \\\n"
               "  -H \"Content-Type: application/json\" \\\n"
               "  -H \"Expect:\" \\\n"
               "  -H \"X-Quelp: 1\" \\\n"
               "  -H \"X-Claude-PID: $PPID\" \\\n"
               "  -H \"X-Term-Program: ${TERM_PROGRAM:-}\" \\\n"
               "  --data-binary @- >/dev/null 2>&1\n"
               "exit 0\n")
        .arg(QString::number(port), shellWord(curlPath));
}

} // namespace ClaudeHooks
