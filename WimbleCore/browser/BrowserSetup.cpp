/*
 * Holds the decisions and instruction texts for connecting a browser add-on. The caller passes in
 * the connection, the latest hello, the pending flag and the times, and nothing is remembered
 * between calls. An unanswered site access question is treated as no obstacle throughout; only an
 * explicit no holds the setup back. The two text lists branch alike, first on the browser, then on
 * the kind of build or install.
 */
#include "WimbleCore/browser/BrowserSetup.h"

namespace BrowserSetup {

const QUrl &firstAISite() {
    static const QUrl site(QStringLiteral("https://claude.ai/"));
    return site;
}

// The connection is tested first, so a hello left from an earlier connection cannot change the
// result.
BrowserSetupState state(bool connected, const std::optional<BrowserHello> &hello) {
    if (!connected) {
        return BrowserSetupState::notConnected;
    }
    // Without a hello, or with one that does not mention site access, a connected add-on counts as
    // fully connected.
    if (hello && hello->siteAccess == false) {
        return BrowserSetupState::needsSiteAccess;
    }
    return BrowserSetupState::connected;
}

// Only a setup that is under way can finish; a hello arriving with pending false gives false,
// whatever it reports.
bool finishes(bool pending, const BrowserHello &hello) {
    return pending && hello.siteAccess != false;
}

// Goes by the reported count, not the tab list: with access granted and aiTabs at 1, no further
// site is opened.
bool shouldOpenAISite(bool pending, const BrowserHello &hello) {
    return finishes(pending, hello) && hello.aiTabs == 0;
}

// With no start time there is no wait to measure, so the answer is no.
bool waitedTooLong(const std::optional<QDateTime> &since, const QDateTime &now) {
    if (!since) {
        return false;
    }
    // Dividing by 1000.0 keeps the fraction: 1500 ms counts as 1.5 seconds. A wait of exactly
    // patienceSeconds is not yet too long.
    return static_cast<double>(since->msecsTo(now)) / 1000.0 > patienceSeconds;
}

// Worded as conditions to check, where clicks gives the same route as actions, so a changed setup
// step usually touches both.
QStringList stillWaitingChecklist(BrowserKind browser, bool testBuild, bool chromeStoreLink) {
    if (browser == BrowserKind::safari) {
        QStringList items;
        // These items go in first because the list follows the order of the steps; the general
        // Safari items come after them in either build.
        if (testBuild) {
            items << QStringLiteral("Test build: **Show features for web developers** is ticked "
                                    "in Safari \u2192 Settings \u2192 **Advanced** (after Safari "
                                    "restarts you may need to tick it again).")
                  << QStringLiteral("Test build: **Allow unsigned extensions** is on in the "
                                    "**Developer** tab (Safari switches it off each time it "
                                    "quits).");
        }
        items << QStringLiteral("**Quelp** is ticked in Safari \u2192 Settings \u2192 "
                                "**Extensions**.")
              << QStringLiteral("You clicked **Connect Claude, ChatGPT and Gemini**, then "
                                "**Always Allow on These Websites**.")
              << QStringLiteral("Safari is still open.");
        return items;
    }
    // For Chrome the store link alone selects the list; testBuild is not read in this branch.
    if (chromeStoreLink) {
        return {QStringLiteral("You clicked **Add to Chrome**, then **Add extension**."),
                QStringLiteral("**Quelp: AI Alerts** is switched on at **chrome://extensions**."),
                QStringLiteral("Chrome is still open.")};
    }
    // Without a store link the add-on is loaded from a folder, so these items cover Developer mode
    // and Load unpacked instead of the store's buttons.
    return {QStringLiteral("Chrome's Extensions page is open (type **chrome://extensions** in "
                           "the address bar)."),
            QStringLiteral("**Developer mode** is on (top right of that page)."),
            QStringLiteral("You clicked **Load unpacked** and chose the **Chrome Add-on** "
                           "folder."),
            QStringLiteral("**Quelp** is in the list and its switch is on.")};
}

// The steps in the order the user performs them, with the click in Quelp first for both browsers.
QStringList clicks(BrowserKind browser, bool testBuild, bool chromeStoreLink) {
    if (browser == BrowserKind::safari) {
        QStringList steps{QStringLiteral("Click **Connect Safari** in Quelp.")};
        // The two extra steps fall between the opening click and ticking the extension, so they
        // are inserted here rather than appended at the end.
        if (testBuild) {
            steps << QStringLiteral("Test build only: in Safari \u2192 Settings \u2192 Advanced, "
                                    "turn on **Show features for web developers**.")
                  << QStringLiteral("Test build only: in the **Developer** tab, turn on **Allow "
                                    "unsigned extensions** (your password).");
        }
        steps << QStringLiteral("Tick the box next to **Quelp**.")
              << QStringLiteral("Click **Connect Claude, ChatGPT and Gemini** on the page that "
                                "opens.")
              << QStringLiteral("Click **Always Allow on These Websites**.");
        return steps;
    }
    if (chromeStoreLink) {
        return {QStringLiteral("Click **Connect Chrome** in Quelp."),
                QStringLiteral("Click **Add to Chrome**."),
                QStringLiteral("Click **Add extension**.")};
    }
    // The steps marked as test build appear whenever there is no store link, even if testBuild is
    // false.
    return {QStringLiteral("Click **Connect Chrome** in Quelp (Chrome's Extensions page and the "
                           "add-on's folder open side by side)."),
            QStringLiteral("Test build only: turn on **Developer mode** (top right of Chrome's "
                           "Extensions page)."),
            QStringLiteral("Test build only: click **Load unpacked**, then drag the **Chrome "
                           "Add-on** folder from the file manager onto Chrome's file window (or "
                           "press **Ctrl+L**, paste its location, press **Enter**) and click "
                           "**Select**.")};
}

} // namespace BrowserSetup
