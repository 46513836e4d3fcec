#pragma once

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/AlertSignals.h"

#include <QJsonObject>

// Hands the typed signals to the alert centre's handlers, which still read the JSON the peers
// sent: each record is written back under the keys it was read from. A value that read as
// empty or absent is left out, which the handlers read the same way. Goes away once the alert
// centre takes the typed signals itself.
class AlertCenterSignals final : public AlertSignals {
public:
    explicit AlertCenterSignals(AlertCenter &center) : center_(center) {}

    void handleClaudeCode(const ClaudeCodeSignal &signal) override {
        center_.handleClaudeCode(signal.kind, payload(signal.hook), signal.pid, signal.termProgram);
    }
    void handleBrowser(const BrowserEvent &event) override { center_.handleBrowser(json(event)); }
    void handleDesktop(const DesktopObservation &seen) override {
        center_.handleDesktop(seen.source, seen.bundleID, seen.kind, seen.chatName, seen.approval);
    }

    static QJsonObject payload(const ClaudeCodeHook &hook) {
        QJsonObject json;
        putText(json, QStringLiteral("session_id"), hook.sessionID);
        putText(json, QStringLiteral("cwd"), hook.cwd);
        if (hook.message)
            json.insert(QStringLiteral("message"), *hook.message);
        putText(json, QStringLiteral("notification_type"), hook.notificationType);
        if (hook.backgroundTasks)
            json.insert(QStringLiteral("background_tasks"), *hook.backgroundTasks);
        return json;
    }

    static QJsonObject json(const BrowserEvent &event) {
        QJsonObject json;
        putText(json, QStringLiteral("kind"), event.kind);
        putText(json, QStringLiteral("source"), event.source);
        putText(json, QStringLiteral("scope"), event.scope);
        putText(json, QStringLiteral("browser"), event.browser);
        putText(json, QStringLiteral("chatName"), event.chatName);
        if (event.tabId != -1)
            json.insert(QStringLiteral("tabId"), event.tabId);
        if (event.windowId != -1)
            json.insert(QStringLiteral("windowId"), event.windowId);
        if (event.tabFocused)
            json.insert(QStringLiteral("tabFocused"), true);
        if (event.detail)
            json.insert(QStringLiteral("detail"), *event.detail);
        if (event.url)
            json.insert(QStringLiteral("url"), *event.url);
        return json;
    }

private:
    static void putText(QJsonObject &json, const QString &key, const QString &value) {
        if (!value.isEmpty())
            json.insert(key, value);
    }

    AlertCenter &center_;
};
