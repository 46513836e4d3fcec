#pragma once

#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertSource.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The typed signals that reach the alert pipeline, each read once from what its source sent.
// A key that is missing or holds a value of another type reads as the empty text, absent or -1,
// as each field says; nothing here ever fails.

// The JSON that Claude Code hands its Stop and Notification hooks.
struct ClaudeCodeHook {
    QString sessionID;                         // "session_id"
    QString cwd;                               // "cwd"
    std::optional<QString> message;            // "message"
    QString notificationType;                  // "notification_type"
    std::optional<QJsonArray> backgroundTasks; // "background_tasks", when it is a list

    static ClaudeCodeHook fromJson(const QJsonObject &payload);
    bool operator==(const ClaudeCodeHook &) const = default;
};

// One hook call: POST /claude-code/stop gives `done`, /claude-code/notification `needsYou`.
struct ClaudeCodeSignal {
    AlertKind kind = AlertKind::done;
    ClaudeCodeHook hook;
    qint32 pid = 0;      // X-Claude-PID, 0 when missing or not a signed 32-bit decimal
    QString termProgram; // X-Term-Program, empty when missing
    bool operator==(const ClaudeCodeSignal &) const = default;
};

// One event of a browser add-on, over HTTP or WebSocket.
struct BrowserEvent {
    QString kind;         // "started", "limit", "done", "needs_you"; anything else is ignored
    QString source;       // a usage service or an alert source's raw value
    QString scope;        // "weekly" or anything else (the five-hour window)
    QString browser;      // as sent, empty when missing ("safari" means Safari, else Chrome)
    qint64 tabId = -1;    // -1 when missing or not a whole number
    qint64 windowId = -1; // -1 when missing or not a whole number
    bool tabFocused = false;
    QString chatName; // as sent (not trimmed), empty when missing
    std::optional<QString> detail;
    std::optional<QString> url;

    static BrowserEvent fromJson(const QJsonObject &event);
    // The mood key of the chat: source|browser|tabId, each part as sent.
    QString moodKey() const;
    bool operator==(const BrowserEvent &) const = default;
};

// What the desktop watcher saw in one of the desktop chat apps.
struct DesktopObservation {
    AlertSource source = AlertSource::claudeDesktop;
    QString bundleID;
    AlertKind kind = AlertKind::done;
    std::optional<QString> chatName;
    std::optional<QString> approval; // the label of an approval button, when one was seen
    bool operator==(const DesktopObservation &) const = default;
};
