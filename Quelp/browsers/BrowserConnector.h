#pragma once

#include "Quelp/server/HelloListener.h"
#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserKind.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class AppLauncher;

// The guided connection of a browser add-on: Connect sends the user to Safari's settings, the
// Chrome Web Store or the load-the-folder flow; the add-on's first hello that does not refuse
// site access finishes it with a notice (and opens an AI site when none is open). Every hello
// is also checked for AI tabs that have gone 20 s without Paste Guard's paste check, and the
// user is asked once to reload them. Published state for the browser cards; main thread only.
class BrowserConnector : public QObject, public HelloListener {
    Q_OBJECT
public:
    struct Services {
        AppLauncher *launcher = nullptr; // installed browsers, and opening the AI site in one
        std::function<void()> openSafariSettings; // SafariSupport
        std::function<void()> openChromeWebStore; // ChromePages
        std::function<std::optional<QString>()> storeURL;
        std::function<std::optional<QString>()> teamID;
        std::function<QMap<QString, BrowserHello>()> hellos; // LocalServer::browserHellos
        std::function<QSet<QString>()> connected;            // LocalServer::connectedBrowsers
        std::function<bool()> pasteGuardEnabled;
        std::function<void(const QString &title, const QString &body)> postInfo; // AlertCenter
        std::function<QDateTime()> clock; // default: the current time
    };

    static constexpr qint64 unprotectedPatienceSeconds = 20;

    static BrowserConnector &shared();
    explicit BrowserConnector(Services services, QObject *parent = nullptr);

    // "safari" -> "com.apple.Safari", "chrome" -> "com.google.Chrome".
    static const QMap<QString, QString> &bundleIDs();
    // "Safari", "Chrome", or the key as it comes.
    static QString displayName(const QString &key);
    // browser|site|title.
    static QString tabKey(const QString &browser, const BrowserHello::AITab &tab);

    void connect(BrowserKind browser);
    bool isInstalled(BrowserKind browser) const;
    // Every hello the local server keeps, and `connect` for an add-on already connected.
    void helloArrived(const QString &browser, const BrowserHello &hello) override;

    // Published.
    QSet<QString> pending() const { return m_pending; }
    QMap<QString, QString> note() const { return m_note; }
    QMap<QString, QDateTime> pendingSince() const { return m_pendingSince; }

signals:
    void pendingChanged();
    void noteChanged();
    void pendingSinceChanged();

private:
    void checkProtection(const QString &browser, const BrowserHello &hello);
    void setNote(const QString &browser, const std::optional<QString> &text);
    void setPending(const QString &browser, bool pending);
    QDateTime now() const { return m_services.clock(); }

    Services m_services;
    QSet<QString> m_pending;
    QMap<QString, QString> m_note;
    QMap<QString, QDateTime> m_pendingSince;
    QHash<QString, QDateTime> m_unprotectedSince;
    QSet<QString> m_told;
};
