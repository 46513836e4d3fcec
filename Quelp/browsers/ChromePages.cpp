/*
 * Brings the user to Chrome through services handed in by the owner, many of which may be left
 * unset, in which case that step is skipped. The store route falls back to the folder flow, which
 * in turn uses the extensions page. The folder flow has two halves: it opens both windows at once,
 * then arranges them in a delayed job.
 */
#include "Quelp/browsers/ChromePages.h"

#include "Quelp/platform/windows/AppLauncher.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QPointer>
#include <QTimer>

ChromePages &ChromePages::shared() {
    return SharedInstance<ChromePages>::get();
}

ChromePages::ChromePages(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {}

const QStringList &ChromePages::chromeCommands() {
    static const QStringList commands = {
        QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable"),
        QStringLiteral("chromium"), QStringLiteral("chromium-browser")};
    return commands;
}

std::optional<QUrl> ChromePages::storeLink(const std::optional<QString> &configured) {
    if (!configured)
        return std::nullopt;
    const QUrl url(*configured, QUrl::StrictMode);
    // A link without a scheme, such as "example.com/addon", parses as a relative URL and is turned
    // down here.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

void ChromePages::after(int delayMs, std::function<void()> job) {
    if (m_services.later) {
        m_services.later(delayMs, std::move(job));
        return;
    }
    // With `this` as context, the timer drops the job when the object is destroyed; a `later`
    // service gives no such promise, so jobs must check for themselves that the object is alive.
    QTimer::singleShot(delayMs, this, std::move(job));
}

void ChromePages::installChromeAddonCopy() {
    if (m_services.installCopy)
        m_services.installCopy();
}

void ChromePages::openChromeExtensionsPage() {
    // Chrome opens the page in its front window, or in a new one when it has none.
    if (m_services.launcher &&
        m_services.launcher->run(chromeCommands(), {QString::fromLatin1(extensionsPage)}))
        return;
    if (m_services.activate)
        m_services.activate(chromeID);
}

void ChromePages::openChromeForLoadingFolder() {
    // The copy is refreshed first, so the folder shown below is already current.
    installChromeAddonCopy();
    openChromeExtensionsPage();
    if (m_services.launcher && m_services.copyPath)
        (void)m_services.launcher->showInFileManager(m_services.copyPath());
    QPointer<ChromePages> self(this);
    // The windows get 1.5 seconds to appear before they are arranged. Chrome is activated last, so
    // the focus ends there and not in the file manager.
    after(arrangeDelayMs, [self] {
        if (!self)
            return;
        if (self->m_services.sideBySide)
            self->m_services.sideBySide(chromeID, fileManagerID);
        if (self->m_services.activate)
            self->m_services.activate(chromeID);
    });
}

void ChromePages::openChromeWebStore() {
    const auto link = storeLink(m_services.storeURL ? m_services.storeURL() : std::nullopt);
    if (link) {
        const QString chrome = chromeID;
        // Chrome is looked up by its application ID first, since the link can be given to it only
        // when it is installed.
        if (m_services.launcher->locate(chrome))
            (void)m_services.launcher->launch(chrome, {link->toString()});
        else
            (void)m_services.launcher->openURL(link->toString());
        return;
    }
    // A build without a signing team has no store page yet: the user loads the folder.
    if (!m_services.teamID || !m_services.teamID())
        openChromeForLoadingFolder();
}
