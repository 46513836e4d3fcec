#pragma once

#include "Quelp/platform/safari/SafariExtensions.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

// The answer to "--safari-addon-state": whether Safari has the Quelp add-on switched on.
namespace SafariAddonCheck {

inline constexpr double switchTimeoutSeconds = 10.0;

// A small holder that the waiting loop shares with Safari's completion, which may run on any
// thread.
struct Box {
    explicit Box(QString initial = {}) : m_value(std::move(initial)) {}
    void set(const QString &text) {
        QMutexLocker lock(&m_mutex);
        m_value = text;
    }
    QString value() const {
        QMutexLocker lock(&m_mutex);
        return m_value;
    }

private:
    mutable QMutex m_mutex;
    QString m_value;
};

// Asks Safari and waits up to `timeoutSeconds`, running the event loop (when there is one) in
// steps of 50 ms. Returns "on", "off", "missing", "no answer (<reason>)", or "no answer" when
// the time ran out.
QString ask(double timeoutSeconds, SafariExtensions &safari);

// The answer Safari's reply makes.
QString answerFor(const std::optional<SafariExtensions::State> &state,
                  const std::optional<SafariExtensions::Error> &error);

// 0 for "on", 2 for "off", 3 for "missing", 4 otherwise.
int exitStatus(const QString &answer);

// The whole switch: asks, prints the answer and a line feed, returns the exit status.
int answerSwitch(SafariExtensions &safari);

} // namespace SafariAddonCheck
