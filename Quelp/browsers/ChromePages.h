#pragma once

#include "WimbleCore/base/AppID.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class AppLauncher;

// The three ways to Chrome for its add-on: the store page, Chrome's extensions page, and the
// guided flow that loads the add-on's folder by hand (extensions page, the folder shown in the
// file manager, both windows side by side). Chrome is started through its own command line,
// with its arguments as a list. Main thread only.
class ChromePages : public QObject {
    Q_OBJECT
public:
    using Later = std::function<void(int delayMs, std::function<void()> job)>;
    struct Services {
        AppLauncher *launcher = nullptr;
        std::function<void(const QString &appID)> activate;               // Focuser::activate
        std::function<void(const QString &, const QString &)> sideBySide; // WindowArranger
        std::function<std::optional<QString>()> storeURL; // AppConfig "ChromeWebStoreURL"
        std::function<std::optional<QString>()> teamID;   // Keychain::teamID
        std::function<void()> installCopy;                // ChromeAddonFolder
        std::function<QString()> copyPath;
        Later later; // default: a single-shot timer on this object
    };

    static inline const QString chromeID = AppID::chrome;
    static inline const QString fileManagerID = AppID::fileManager;
    static constexpr const char *extensionsPage = "chrome://extensions";
    static constexpr int arrangeDelayMs = 1500;

    static ChromePages &shared();
    explicit ChromePages(Services services, QObject *parent = nullptr);

    // Chrome's command-line names, in the order they are tried.
    static const QStringList &chromeCommands();
    // The store link when it is configured and is an absolute URL.
    static std::optional<QUrl> storeLink(const std::optional<QString> &configured);

    void installChromeAddonCopy();
    // Chrome's extensions page through Chrome's command line; Chrome activated (or started)
    // when it has none.
    void openChromeExtensionsPage();
    void openChromeForLoadingFolder();
    // The store page in Chrome (else the default browser); without a store link, the folder
    // flow in builds without a signing team, nothing in team builds.
    void openChromeWebStore();

private:
    void after(int delayMs, std::function<void()> job);

    Services m_services;
};
