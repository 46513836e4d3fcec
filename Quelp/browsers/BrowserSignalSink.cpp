/*
 * Turns the JSON of Claude Code hooks and browser events into typed signals for the alert side and
 * forwards hellos unchanged, holding only references, so both listeners must outlive the sink.
 */
#include "Quelp/browsers/BrowserSignalSink.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/browsers/BrowserConnector.h"

BrowserSignalSink &BrowserSignalSink::shared() {
    // Built on the first call, which fetches both shared listeners before the sink binds to them.
    static BrowserSignalSink sink(AlertCenter::shared(), BrowserConnector::shared());
    return sink;
}

void BrowserSignalSink::handleClaudeCode(AlertKind kind, const QJsonObject &payload, qint32 pid,
                                         const QString &termProgram) {
    m_alerts.handleClaudeCode(
        ClaudeCodeSignal{kind, ClaudeCodeHook::fromJson(payload), pid, termProgram});
}

void BrowserSignalSink::handleBrowser(const QJsonObject &event) {
    m_alerts.handleBrowser(BrowserEvent::fromJson(event));
}

void BrowserSignalSink::helloArrived(const QString &browser, const BrowserHello &hello) {
    m_connector.helloArrived(browser, hello);
}
