#pragma once

#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserKind.h"
#include "WimbleCore/browser/BrowserSetupState.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>

class AppLauncher;
class BrowserConnector;
class LocalServer;
class SafariSupport;

// Everything a browser connection card reads and calls, so that tests can hand in their own.
struct BrowserCardSources {
    std::function<BrowserSetupState(BrowserKind)> state;
    std::function<QMap<QString, BrowserHello>()> hellos;
    std::function<QSet<QString>()> pending;
    std::function<QMap<QString, QDateTime>()> pendingSince;
    std::function<QMap<QString, QString>()> notes;
    std::function<void(BrowserKind)> connect;
    std::function<void()> refreshSafari;
    std::function<bool()> storeLink;
    std::function<bool()> testBuild;
    std::function<QString()> addonFolder;            // the Chrome add-on copy's path
    std::function<void()> installAddonCopy;          // refreshes that copy
    std::function<void(const QString &)> showFolder; // in the desktop's file manager
    std::function<QDateTime()> clock;

    // The running program's parts: the local server, the connector, Safari's side, the launcher
    // (which reveals folders over org.freedesktop.FileManager1).
    static BrowserCardSources live(LocalServer &server, BrowserConnector &connector,
                                   SafariSupport &safari, AppLauncher &launcher);
};

class BrowserConnectCard;
class QWidget;

namespace BrowserCards {
// A card over the running program's parts that redraws whenever the server's hellos and
// connections or the connector's published state change (and on its own 2-second tick).
BrowserConnectCard *make(BrowserKind browser, bool inForm, LocalServer &server,
                         BrowserConnector &connector, SafariSupport &safari, AppLauncher &launcher,
                         QWidget *parent = nullptr);
} // namespace BrowserCards
