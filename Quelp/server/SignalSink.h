#pragma once

#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/browser/BrowserHello.h"

#include <QJsonObject>
#include <QString>

// What the local server's routes hand on to the rest of the app. Every call is made on the main
// thread, after the request or message has passed the origin and marker checks; the server has
// already answered (or will answer) the peer itself, so nothing here returns a result.
class SignalSink {
public:
    virtual ~SignalSink() = default;

    // A Claude Code hook call: POST /claude-code/stop gives `done`, /claude-code/notification
    // gives `needsYou`. `payload` is the JSON body when it is an object, else empty. `pid` is the
    // X-Claude-PID header as a signed 32-bit decimal (0 when missing or not such a number);
    // `termProgram` is the X-Term-Program header ("" when missing).
    virtual void handleClaudeCode(AlertKind kind, const QJsonObject &payload, qint32 pid,
                                  const QString &termProgram) = 0;

    // A browser add-on event: the body of POST /browser/event (empty when not an object), or a
    // whole WebSocket message whose "type" is "event".
    virtual void handleBrowser(const QJsonObject &event) = 0;

    // A browser add-on's hello, after the server stored it as that browser's last hello.
    // `browser` is "safari" or "chrome". The browser connector finishes pending connections
    // from here; a sink that has no use for hellos keeps this default.
    virtual void helloArrived(const QString &browser, const BrowserHello &hello) {
        Q_UNUSED(browser);
        Q_UNUSED(hello);
    }
};
