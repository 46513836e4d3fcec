/*
 * Decides from the Origin text alone whether a request comes from an accepted add-on. The scheme
 * prefix is tested first, then Chrome origins pass by a blanket permission or by an exact
 * identifier match. The only state is the flag that limits the refusal notice.
 */
#include "WimbleCore/browser/AddonOrigin.h"

#include "WimbleCore/base/Log.h"

#include <QRegularExpression>
#include <atomic>

namespace AddonOrigin {

namespace {

const QString safariPrefix = QStringLiteral("safari-web-extension://");
const QString chromePrefix = QStringLiteral("chrome-extension://");

// The local server asks from its own thread; the notice is logged once per process.
std::atomic<bool> failClosedLogged{false};

void logFailClosedOnce() {
    // The exchange reads and sets the flag in one step, so of two threads arriving together just
    // one logs.
    if (!failClosedLogged.exchange(true)) {
        Log::line(QStringLiteral(
            "Quelp: refusing Chrome add-on origins: this build has a signing team but no Chrome "
            "add-on identifier is configured (ChromeWebStoreURL), so no Chrome add-on can be "
            "told apart from other extensions"));
    }
}

QString trimSlashes(QString text) {
    while (text.startsWith(u'/')) {
        text.remove(0, 1);
    }
    while (text.endsWith(u'/')) {
        text.chop(1);
    }
    return text;
}

} // namespace

std::optional<QString> chromeID(const std::optional<QString> &storeURL) {
    if (!storeURL) {
        return std::nullopt;
    }
    // The lookarounds reject longer runs: in 33 such letters in a row, each 32-letter window
    // touches another, so nothing matches. The first fitting run is taken.
    static const QRegularExpression pattern(QStringLiteral("(?<![a-p])[a-p]{32}(?![a-p])"));
    const QRegularExpressionMatch match = pattern.match(*storeURL);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(0);
}

bool anyChromeAddon(const std::optional<QString> &teamID) {
    return !teamID || teamID->isEmpty();
}

bool isAllowed(const QString &origin, const std::optional<QString> &chromeID, bool anyChrome) {
    if (origin.startsWith(safariPrefix)) {
        return true;
    }
    if (!origin.startsWith(chromePrefix)) {
        return false;
    }
    // Tested before the identifier, so a build that accepts any Chrome add-on needs none and logs
    // no notice.
    if (anyChrome) {
        return true;
    }
    if (!chromeID) {
        logFailClosedOnce();
        return false;
    }
    // The whole remainder must equal the identifier, so one followed by a path such as "/page" is
    // refused.
    return trimSlashes(origin.mid(chromePrefix.size())) == *chromeID;
}

bool isAllowedForTeam(const QString &origin, const std::optional<QString> &chromeID,
                      const std::optional<QString> &teamID) {
    return isAllowed(origin, chromeID, anyChromeAddon(teamID));
}

void resetFailClosedNoticeForTests() {
    failClosedLogged = false;
}

} // namespace AddonOrigin
