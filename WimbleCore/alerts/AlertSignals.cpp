/*
 * Turns loosely typed JSON into typed signals, with small readers that check each value's type and
 * fall back instead of failing. The fromJson functions leave meaning alone: unknown kinds, sources
 * and browsers pass through as sent for the alert step to judge.
 */
#include "WimbleCore/alerts/AlertSignals.h"

#include <QJsonValue>
#include <cmath>

namespace {

QString text(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    // A string that is present but empty stays a value, distinct from an absent one.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A JSON number that is a whole number exactly representable as a double; -1 otherwise.
qint64 wholeNumber(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // The floor test turns away fractions such as 1.5. The bound is 2^53, past which a double
    // can't hold every whole number, and it also keeps the cast within qint64's range.
    if (std::floor(number) != number || std::fabs(number) > 9007199254740992.0)
        return -1;
    return static_cast<qint64>(number);
}

} // namespace

ClaudeCodeHook ClaudeCodeHook::fromJson(const QJsonObject &payload) {
    ClaudeCodeHook hook;
    hook.sessionID = text(payload, QStringLiteral("session_id"));
    hook.cwd = text(payload, QStringLiteral("cwd"));
    hook.message = optionalText(payload, QStringLiteral("message"));
    hook.notificationType = text(payload, QStringLiteral("notification_type"));
    const QJsonValue tasks = payload.value(QStringLiteral("background_tasks"));
    // An empty list is stored too, so "no tasks listed" stays distinct from a missing key.
    if (tasks.isArray())
        hook.backgroundTasks = tasks.toArray();
    return hook;
}

BrowserEvent BrowserEvent::fromJson(const QJsonObject &event) {
    BrowserEvent parsed;
    parsed.kind = text(event, QStringLiteral("kind"));
    parsed.source = text(event, QStringLiteral("source"));
    parsed.scope = text(event, QStringLiteral("scope"));
    parsed.browser = text(event, QStringLiteral("browser"));
    parsed.tabId = wholeNumber(event, QStringLiteral("tabId"));
    parsed.windowId = wholeNumber(event, QStringLiteral("windowId"));
    const QJsonValue focused = event.value(QStringLiteral("tabFocused"));
    parsed.tabFocused = focused.isBool() && focused.toBool();
    parsed.chatName = text(event, QStringLiteral("chatName"));
    parsed.detail = optionalText(event, QStringLiteral("detail"));
    parsed.url = optionalText(event, QStringLiteral("url"));
    return parsed;
}

QString BrowserEvent::moodKey() const {
    // Tab 12 of Claude in Safari gives "claude|safari|12". Events without a usable tab id all end
    // in "-1", so those of one source and browser share a key.
    return source + QLatin1Char('|') + browser + QLatin1Char('|') + QString::number(tabId);
}
