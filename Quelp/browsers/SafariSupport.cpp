/*
 * Sends requests to Safari and brings the answers back as state of this object. Each answer
 * arrives in a callback, which reduces it to plain values and queues a call onto the object's own
 * thread, where the members are changed. The state query and the settings request share one error
 * text, so the later answer wins: a refresh without an error puts "none" over an earlier settings
 * error. Tab messages leave no trace in that state.
 */
#include "Quelp/browsers/SafariSupport.h"

#include "WimbleCore/base/AppID.h"

#include "Quelp/platform/windows/AppLauncher.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QPointer>
#include <QUrl>

SafariSupport &SafariSupport::shared() {
    return SharedInstance<SafariSupport>::get();
}

SafariSupport::SafariSupport(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {}

QString SafariSupport::errorText(const QString &prefix, const SafariExtensions::Error &error) {
    // The prefix brings its own colon and space: "state: " with domain "D", code 3 and description
    // "x" gives "state: D 3 x".
    return prefix + error.domain + u' ' + QString::number(error.code) + u' ' + error.description;
}

void SafariSupport::refresh() {
    // The answer may come after this object is gone, so the callback holds a guarded pointer
    // instead of `this`.
    QPointer<SafariSupport> self(this);
    m_services.safari->stateOf(QString::fromLatin1(SafariExtensions::quelpAddonID),
                               [self](std::optional<SafariExtensions::State> state,
                                      std::optional<SafariExtensions::Error> error) {
                                   // An error takes precedence over a state. With neither, the
                                   // switch stays unknown and the text stays "none", so an absent
                                   // value does not by itself mean that an error occurred.
                                   std::optional<bool> enabled;
                                   QString text = QStringLiteral("none");
                                   if (error)
                                       text = errorText(QStringLiteral("state: "), *error);
                                   else if (state)
                                       enabled = state->enabled;
                                   if (!self)
                                       return;
                                   // The queued call runs later on the object's thread, so the
                                   // pointer is tested again there: the object can be destroyed
                                   // while the call is waiting.
                                   QMetaObject::invokeMethod(
                                       self.data(),
                                       [self, enabled, text] {
                                           if (self)
                                               self->applyState(enabled, text);
                                       },
                                       Qt::QueuedConnection);
                               });
}

void SafariSupport::applyState(std::optional<bool> enabled, const QString &error) {
    m_enabled = enabled;
    // Emitted after every answer, even when the value is the same as before, so listeners must not
    // take it as proof of a change.
    emit enabledChanged();
    m_lastSafariError = error;
}

void SafariSupport::openSafariSettings() {
    QPointer<SafariSupport> self(this);
    m_services.safari->showSettings(QString::fromLatin1(SafariExtensions::quelpAddonID),
                                    [self](std::optional<SafariExtensions::Error> error) {
                                        // Success needs no follow-up: the error text keeps its
                                        // earlier value and Safari is not activated from here.
                                        if (!error || !self)
                                            return;
                                        const QString text =
                                            errorText(QStringLiteral("settings: "), *error);
                                        QMetaObject::invokeMethod(
                                            self.data(),
                                            [self, text] {
                                                if (!self)
                                                    return;
                                                self->m_lastSafariError = text;
                                                // Then, as a step of its own, Safari comes forward.
                                                QMetaObject::invokeMethod(
                                                    self.data(),
                                                    [self] {
                                                        if (self && self->m_services.activate)
                                                            self->m_services.activate(safariID);
                                                    },
                                                    Qt::QueuedConnection);
                                            },
                                            Qt::QueuedConnection);
                                    });
}

void SafariSupport::focusTab(qint64 tabId, qint64 windowId) {
    // The add-on reads these keys by name, so the message name and the "type" entry both say
    // "focus" and the two IDs travel as 64-bit integers.
    const QVariantMap message{{QStringLiteral("type"), QStringLiteral("focus")},
                              {QStringLiteral("tabId"), tabId},
                              {QStringLiteral("windowId"), windowId}};
    // Safari's answer is not used: a message it cannot deliver is simply dropped.
    m_services.safari->dispatchMessage(QStringLiteral("focus"),
                                       QString::fromLatin1(SafariExtensions::quelpAddonID), message,
                                       [](std::optional<SafariExtensions::Error>) {});
}

QString SafariSupport::defaultBrowser() const {
    if (!m_services.launcher)
        return {};
    // Just the scheme, "https", is passed on; the host and path of the probe address play no part,
    // and nothing is opened.
    const auto app =
        m_services.launcher->defaultApplication(QUrl(QString::fromLatin1(probeURL)).scheme());
    if (app == safariID)
        return QStringLiteral("safari");
    if (app == AppID::chrome)
        return QStringLiteral("chrome");
    return {};
}
