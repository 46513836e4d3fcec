#pragma once

#include "WimbleCore/base/AppID.h"

#include "Quelp/platform/safari/SafariExtensions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppLauncher;

// The app's side of the Safari add-on: whether Safari has it switched on (published), opening
// Safari's settings at it, the message that brings a Safari tab forward, and which browser opens
// links. Safari answers on its own threads; every change here is made on the main thread. On
// Linux the platform layer answers as Safari does for an add-on that is not installed.
class SafariSupport : public QObject {
    Q_OBJECT
public:
    struct Services {
        SafariExtensions *safari = nullptr;
        AppLauncher *launcher = nullptr;
        std::function<void(const QString &appID)> activate; // Focuser::activate
    };

    static SafariSupport &shared();
    explicit SafariSupport(Services services, QObject *parent = nullptr);

    static inline const QString safariID = AppID::safari;
    // Any https address of an ordinary site: only the application that would open it matters.
    static constexpr const char *probeURL = "https://www.wikipedia.org/";

    // Published: true on, false off, absent when not known.
    std::optional<bool> enabled() const { return m_enabled; }
    // "none", or "state: "/"settings: " + domain, code and description.
    QString lastSafariError() const { return m_lastSafariError; }

    void refresh();
    void openSafariSettings();
    void focusTab(qint64 tabId, qint64 windowId);
    // "safari", "chrome", or "" for any other default browser or none.
    QString defaultBrowser() const;

    static QString errorText(const QString &prefix, const SafariExtensions::Error &error);

signals:
    void enabledChanged();

private:
    void applyState(std::optional<bool> enabled, const QString &error);

    Services m_services;
    std::optional<bool> m_enabled;
    QString m_lastSafariError = QStringLiteral("none");
};
