#pragma once

#include "Quelp/server/SignalSink.h"

class AlertSignals;
class BrowserConnector;

// What the local server's routes hand on, split between its two listeners: every signal goes
// to the alert pipeline, read into its typed form, and each add-on hello to the browser
// connector, which finishes pending connections and warns about unprotected tabs.
class BrowserSignalSink : public SignalSink {
public:
    BrowserSignalSink(AlertSignals &alerts, BrowserConnector &connector)
        : m_alerts(alerts), m_connector(connector) {}
    // Over the alert centre and the browser connector of this process.
    static BrowserSignalSink &shared();

    void handleClaudeCode(AlertKind kind, const QJsonObject &payload, qint32 pid,
                          const QString &termProgram) override;
    void handleBrowser(const QJsonObject &event) override;
    void helloArrived(const QString &browser, const BrowserHello &hello) override;

private:
    AlertSignals &m_alerts;
    BrowserConnector &m_connector;
};
