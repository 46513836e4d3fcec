/*
 * Ties the browser card to the running program. live() wraps calls to the server, connector,
 * Safari support and launcher in functions, so a caller gets the value of that moment and not a
 * stored copy. make() builds a card over them and links the change signals to its refresh().
 */
#include "Quelp/onboarding/BrowserCardSources.h"

#include "Quelp/onboarding/BrowserConnectCard.h"

#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/browsers/ChromeAddonFolder.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/platform/windows/AppLauncher.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/AppConfig.h"
#include "Quelp/settings/Keychain.h"

#include <QUrl>

// The lambdas hold the four arguments by reference, so these must outlive each copy of the
// returned struct, and with it any card built from one.
BrowserCardSources BrowserCardSources::live(LocalServer &server, BrowserConnector &connector,
                                            SafariSupport &safari, AppLauncher &launcher) {
    BrowserCardSources sources;
    sources.state = [&server](BrowserKind browser) { return server.setupState(browser); };
    sources.hellos = [&server] { return server.browserHellos(); };
    sources.pending = [&connector] { return connector.pending(); };
    sources.pendingSince = [&connector] { return connector.pendingSince(); };
    sources.notes = [&connector] { return connector.note(); };
    sources.connect = [&connector](BrowserKind browser) { connector.connect(browser); };
    sources.refreshSafari = [&safari] { safari.refresh(); };
    sources.storeLink = [] {
        const std::optional<QString> text =
            AppConfig::string(QString::fromLatin1(AppConfig::chromeWebStoreURL));
        if (!text)
            return false;
        // Strict parsing turns away malformed text, but a bare word still passes as a valid
        // relative URL. The scheme test rejects that, so a missing, malformed or relative setting
        // gives false.
        const QUrl url(*text, QUrl::StrictMode);
        return url.isValid() && !url.scheme().isEmpty();
    };
    sources.testBuild = [] { return !Keychain::teamID().has_value(); };
    sources.addonFolder = [] { return ChromeAddonFolder::copyPath(); };
    sources.installAddonCopy = [] { ChromeAddonFolder::installChromeAddonCopy(); };
    sources.showFolder = [&launcher](const QString &path) { launcher.showInFileManager(path); };
    sources.clock = [] { return QDateTime::currentDateTime(); };
    return sources;
}

namespace BrowserCards {

BrowserConnectCard *make(BrowserKind browser, bool inForm, LocalServer &server,
                         BrowserConnector &connector, SafariSupport &safari, AppLauncher &launcher,
                         QWidget *parent) {
    auto *card = new BrowserConnectCard(
        browser, inForm, BrowserCardSources::live(server, connector, safari, launcher), parent);
    // With the card as receiver, Qt cuts these connections when it is destroyed. All the signals
    // lead to the same refresh(), so one action that changes several values can call it more than
    // once.
    QObject::connect(&server, &LocalServer::browserHellosChanged, card,
                     &BrowserConnectCard::refresh);
    QObject::connect(&server, &LocalServer::connectedBrowsersChanged, card,
                     &BrowserConnectCard::refresh);
    QObject::connect(&connector, &BrowserConnector::pendingChanged, card,
                     &BrowserConnectCard::refresh);
    QObject::connect(&connector, &BrowserConnector::noteChanged, card,
                     &BrowserConnectCard::refresh);
    QObject::connect(&connector, &BrowserConnector::pendingSinceChanged, card,
                     &BrowserConnectCard::refresh);
    QObject::connect(&safari, &SafariSupport::enabledChanged, card, &BrowserConnectCard::refresh);
    return card;
}

} // namespace BrowserCards
