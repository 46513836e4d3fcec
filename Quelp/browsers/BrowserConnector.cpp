/*
 * Guides the user through connecting a browser's add-on and tells of AI tabs left unprotected.
 * `connect` marks the browser pending and opens the place to get or switch on the add-on; a hello
 * reaching `helloArrived` can then end the pending state and post a notice. Every hello first
 * passes through `checkProtection`, which times unprotected tabs from one hello to the next. Notes
 * and pending marks are keyed by the browser's raw name, and tab keys begin with it.
 */
#include "Quelp/browsers/BrowserConnector.h"

#include "WimbleCore/base/AppID.h"

#include "Quelp/browsers/ChromePages.h"
#include "Quelp/platform/windows/AppLauncher.h"
#include "WimbleCore/base/SharedInstance.h"

#include "WimbleCore/browser/BrowserSetup.h"

BrowserConnector &BrowserConnector::shared() {
    return SharedInstance<BrowserConnector>::get();
}

BrowserConnector::BrowserConnector(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTimeUtc(); };
}

// The keys must equal the raw values of `BrowserKind`, because `isInstalled` looks a browser up by
// its raw value.
const QMap<QString, QString> &BrowserConnector::bundleIDs() {
    static const QMap<QString, QString> ids = {{QStringLiteral("safari"), AppID::safari},
                                               {QStringLiteral("chrome"), AppID::chrome}};
    return ids;
}

QString BrowserConnector::displayName(const QString &key) {
    if (const auto kind = browserKindFromRaw(key))
        return ::displayName(*kind);
    return key;
}

// Two tabs with the same site and title share a key, and a tab whose title changes counts as a new
// one. `checkProtection` relies on the browser and the bar coming first.
QString BrowserConnector::tabKey(const QString &browser, const BrowserHello::AITab &tab) {
    return browser + u'|' + tab.site + u'|' + tab.title;
}

bool BrowserConnector::isInstalled(BrowserKind browser) const {
    return m_services.launcher &&
           m_services.launcher->locate(bundleIDs().value(rawValue(browser))).has_value();
}

void BrowserConnector::setNote(const QString &browser, const std::optional<QString> &text) {
    if (text)
        m_note.insert(browser, *text);
    else
        m_note.remove(browser);
    emit noteChanged();
}

// Both tables change before either signal goes out, so a listener sees them agree. Marking a
// pending browser again restarts its time.
void BrowserConnector::setPending(const QString &browser, bool pending) {
    if (pending) {
        m_pending.insert(browser);
        m_pendingSince.insert(browser, now());
    } else {
        m_pending.remove(browser);
        m_pendingSince.remove(browser);
    }
    emit pendingChanged();
    emit pendingSinceChanged();
}

void BrowserConnector::connect(BrowserKind browser) {
    const QString key = rawValue(browser);
    setNote(key, std::nullopt);
    if (!isInstalled(browser)) {
        setNote(key, ::displayName(browser) + QStringLiteral(" isn't installed on this Mac."));
        return;
    }
    // Set before anything is opened and before the check for a stored hello below, since
    // `helloArrived` looks at this mark to decide whether a connection is being finished.
    setPending(key, true);
    if (browser == BrowserKind::safari) {
        if (m_services.openSafariSettings)
            m_services.openSafariSettings();
    } else if (ChromePages::storeLink(m_services.storeURL ? m_services.storeURL() : std::nullopt)) {
        if (m_services.openChromeWebStore)
            m_services.openChromeWebStore();
    } else if (m_services.teamID && m_services.teamID()) {
        // There is no store page to open in this case, so the browser must not be left waiting.
        setPending(key, false);
        setNote(key, QStringLiteral("The Chrome add-on is coming soon to the Chrome Web Store."));
    } else if (m_services.openChromeWebStore) {
        m_services.openChromeWebStore(); // runs the load-the-folder flow in this build
    }
    // An add-on that is already connected finishes the connection at once.
    const QMap<QString, BrowserHello> hellos =
        m_services.hellos ? m_services.hellos() : QMap<QString, BrowserHello>();
    const QSet<QString> connected = m_services.connected ? m_services.connected() : QSet<QString>();
    // A stored hello is not enough by itself; the browser must also be connected now.
    if (hellos.contains(key) && connected.contains(key))
        helloArrived(key, hellos.value(key));
}

void BrowserConnector::helloArrived(const QString &browser, const BrowserHello &hello) {
    // Runs ahead of the pending test, so hellos from a browser connected long ago are checked too.
    checkProtection(browser, hello);
    if (!BrowserSetup::finishes(m_pending.contains(browser), hello))
        return;
    setPending(browser, false);
    if (BrowserSetup::shouldOpenAISite(true, hello)) {
        // A name outside the table gives an empty identifier and no launch; the notice below is
        // still posted.
        const QString appID = bundleIDs().value(browser);
        if (!appID.isEmpty() && m_services.launcher && m_services.launcher->locate(appID))
            (void)m_services.launcher->launch(appID, {BrowserSetup::firstAISite().toString()});
    }
    const QString name = displayName(browser);
    if (m_services.postInfo)
        m_services.postInfo(name + QStringLiteral(" is connected"),
                            QStringLiteral("Quelp will let you know when Claude, ChatGPT or "
                                           "Gemini finishes in ") +
                                name + u'.');
}

void BrowserConnector::checkProtection(const QString &browser, const BrowserHello &hello) {
    if (!m_services.pasteGuardEnabled || !m_services.pasteGuardEnabled())
        return;
    const auto kind = browserKindFromRaw(browser);
    if (!kind)
        return;
    // Read once, so every tab in this pass is measured against the same moment.
    const QDateTime at = now();
    const QList<BrowserHello::AITab> unprotected = hello.unprotected();
    QSet<QString> current;
    for (const BrowserHello::AITab &tab : unprotected)
        current.insert(tabKey(browser, tab));

    // Forget this browser's tabs that are no longer unprotected; the other browser's entries
    // stay, since a hello lists its own browser's tabs only.
    const QString prefix = browser + u'|';
    for (auto it = m_unprotectedSince.begin(); it != m_unprotectedSince.end();) {
        if (it.key().startsWith(prefix) && !current.contains(it.key()))
            it = m_unprotectedSince.erase(it);
        else
            ++it;
    }
    // Dropping the mark lets a tab that was protected for a while be told of again when it loses
    // protection.
    for (auto it = m_told.begin(); it != m_told.end();) {
        if (it->startsWith(prefix) && !current.contains(*it))
            it = m_told.erase(it);
        else
            ++it;
    }
    // Keeps the first time seen: writing it anew at each hello would restart the wait and no tab
    // would ever become due.
    for (const QString &key : current)
        if (!m_unprotectedSince.contains(key))
            m_unprotectedSince.insert(key, at);

    QList<BrowserHello::AITab> due;
    QStringList dueKeys;
    for (const BrowserHello::AITab &tab : unprotected) {
        const QString key = tabKey(browser, tab);
        if (m_told.contains(key))
            continue;
        // No timer runs here, so a tab becomes due only when a later hello still lists it. First
        // seen at 10:00:00 and listed again at 10:00:40, it has waited 40 seconds.
        if (m_unprotectedSince.value(key).secsTo(at) >= unprotectedPatienceSeconds) {
            due << tab;
            dueKeys << key;
        }
    }
    if (due.isEmpty())
        return;
    const auto advice = BrowserHello::reloadAdvice(due, *kind);
    if (!advice)
        return;
    // Marked only once there is advice to give, so without advice the tabs stay due and the next
    // hello tries again.
    for (const QString &key : dueKeys)
        m_told.insert(key);
    if (m_services.postInfo)
        m_services.postInfo(QStringLiteral("Reload your open ") + ::displayName(*kind) +
                                QStringLiteral(" tab") +
                                (due.size() > 1 ? QStringLiteral("s") : QString()),
                            *advice);
}
