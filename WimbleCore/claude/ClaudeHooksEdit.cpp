// The text side of the settings editor: Quelp's entries added to and taken out of the bytes of
// Claude Code's settings file, so that every byte Quelp does not own stays as the user wrote it
// (numbers, key order, spacing). A document is edited one step at a time, read again after each.
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/claude/ClaudeHooks.h"
#include "WimbleCore/claude/JsonSpans.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

using JsonSpans::Node;

const QString hooksKey = QStringLiteral("hooks");
const QString commandKey = QStringLiteral("command");

bool isQuelpEntry(const Node &entry) {
    const Node *command = entry.isObject() ? entry.member(commandKey) : nullptr;
    return command && command->isString() &&
           (command->text.contains(ClaudeHooks::marker) ||
            command->text.contains(ClaudeHooks::legacyMarker));
}

Node parsed(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw ClaudeHooks::HookError::unreadable(error.errorString());
    std::optional<Node> root = JsonSpans::parse(bytes);
    if (!root)
        throw ClaudeHooks::HookError::unreadable(QStringLiteral("not well-formed"));
    if (!root->isObject())
        throw ClaudeHooks::HookError::unreadable(QStringLiteral("top level is not an object"));
    return *root;
}

// The shapes Quelp edits: "hooks" an object, and each of its events a list.
void checkShape(const Node &root) {
    const Node *hooks = root.member(hooksKey);
    if (!hooks)
        return;
    if (!hooks->isObject())
        throw ClaudeHooks::HookError::shape(QStringLiteral("“hooks” isn't an object"));
    for (const ClaudeHooks::HookEvent &event : ClaudeHooks::events()) {
        const Node *value = hooks->member(event.event);
        if (value && !value->isArray())
            throw ClaudeHooks::HookError::shape(
                QStringLiteral("“hooks.%1” isn't a list").arg(event.event));
    }
}

// Takes out one of Quelp's entries; false when there is none left. An entry's group goes with
// its last entry, an event with its last group, and (with dropEmptyHooks) "hooks" with its last
// event.
bool removeOneEntry(QByteArray &bytes, bool dropEmptyHooks) {
    const Node root = parsed(bytes);
    const qsizetype hooksIndex = root.memberIndex(hooksKey);
    if (hooksIndex < 0)
        return false;
    const Node &hooks = root.children[static_cast<std::size_t>(hooksIndex)];
    if (!hooks.isObject())
        return false;
    for (std::size_t e = 0; e < hooks.children.size(); ++e) {
        const Node &groups = hooks.children[e];
        if (!groups.isArray())
            continue;
        for (std::size_t g = 0; g < groups.children.size(); ++g) {
            const Node &group = groups.children[g];
            const Node *entries = group.isObject() ? group.member(hooksKey) : nullptr;
            if (!entries || !entries->isArray())
                continue;
            for (std::size_t i = 0; i < entries->children.size(); ++i) {
                if (!isQuelpEntry(entries->children[i]))
                    continue;
                if (entries->children.size() > 1)
                    bytes = JsonSpans::removeChild(bytes, *entries, i);
                else if (groups.children.size() > 1)
                    bytes = JsonSpans::removeChild(bytes, groups, g);
                else if (hooks.children.size() > 1 || !dropEmptyHooks)
                    bytes = JsonSpans::removeChild(bytes, hooks, e);
                else
                    bytes =
                        JsonSpans::removeChild(bytes, root, static_cast<std::size_t>(hooksIndex));
                return true;
            }
        }
    }
    return false;
}

} // namespace

namespace ClaudeHooks {

QByteArray installText(const QByteArray &bytes, const QString &scriptPath) {
    if (isBlank(bytes))
        return JsonWriter::write(install({}, scriptPath), {.pretty = true}) + '\n';
    checkShape(parsed(bytes));
    QByteArray text = bytes;
    while (removeOneEntry(text, false)) {
    }
    for (const HookEvent &event : events()) {
        const QJsonObject group = quelpGroup(scriptPath, event.arg);
        const Node root = parsed(text);
        const Node *hooks = root.member(hooksKey);
        if (!hooks) {
            const QJsonObject value{{event.event, QJsonArray{group}}};
            text = JsonSpans::appendChild(text, root, value, hooksKey);
            continue;
        }
        const Node *groups = hooks->member(event.event);
        if (!groups)
            text = JsonSpans::appendChild(text, *hooks, QJsonArray{group}, event.event);
        else
            text = JsonSpans::appendChild(text, *groups, group);
    }
    return text;
}

QByteArray uninstallText(const QByteArray &bytes) {
    if (isBlank(bytes))
        return bytes;
    checkShape(parsed(bytes));
    QByteArray text = bytes;
    while (removeOneEntry(text, true)) {
    }
    return text;
}

} // namespace ClaudeHooks
