#pragma once

// The local server's routes in front of the alert pipeline, for tests that post to the real
// server: each hook call and browser event is read into its typed signal once and handed on,
// as the program's own sink does.
#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/server/SignalSink.h"

class TypedSignalSink : public SignalSink {
public:
    explicit TypedSignalSink(AlertSignals &alerts) : m_alerts(alerts) {}
    void handleClaudeCode(AlertKind kind, const QJsonObject &payload, qint32 pid,
                          const QString &termProgram) override {
        m_alerts.handleClaudeCode(
            ClaudeCodeSignal{kind, ClaudeCodeHook::fromJson(payload), pid, termProgram});
    }
    void handleBrowser(const QJsonObject &event) override {
        m_alerts.handleBrowser(BrowserEvent::fromJson(event));
    }

private:
    AlertSignals &m_alerts;
};
