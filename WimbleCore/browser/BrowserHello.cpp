/*
 * Reads an add-on's hello from JSON into plain values and derives user-facing text from them. Each
 * member is checked for its type on its own, so one bad member does not spoil the others. The tab
 * list can then be filtered by unprotected and the result passed to reloadAdvice, which builds its
 * sentence from each tab's site and chat names.
 */
#include "WimbleCore/browser/BrowserHello.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

qint64 countOrZero(const QJsonValue &value) {
    // toInteger gives the default for anything but a whole number.
    return std::max<qint64>(0, value.toInteger(0));
}

// Keeps "not said" apart from false; a number or string such as "true" counts as not said.
std::optional<bool> optionalBool(const QJsonValue &value) {
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QString> optionalString(const QJsonValue &value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

BrowserHello::AITab BrowserHello::AITab::fromJson(const QJsonObject &json) {
    AITab tab;
    // An unknown site string is kept as sent; only a missing or non-string one becomes "claude".
    tab.site = optionalString(json.value(QLatin1String("site"))).value_or(QStringLiteral("claude"));
    tab.title = optionalString(json.value(QLatin1String("title"))).value_or(QString());
    tab.isProtected = optionalBool(json.value(QLatin1String("protected"))).value_or(false);
    tab.isTest = optionalBool(json.value(QLatin1String("test"))).value_or(false);
    // Problem and alerts stay absent when not sent, unlike the members above, which take a
    // default.
    tab.problem = optionalString(json.value(QLatin1String("problem")));
    tab.alerts = optionalBool(json.value(QLatin1String("alerts")));
    return tab;
}

QString BrowserHello::AITab::siteName() const {
    if (site == QLatin1String("chatgpt")) {
        return QStringLiteral("ChatGPT");
    }
    if (site == QLatin1String("gemini")) {
        return QStringLiteral("Gemini");
    }
    return QStringLiteral("Claude");
}

QString BrowserHello::AITab::chatName() const {
    // Matches a separator and site name at the end of the title only. The Unicode option lets \s
    // match white space such as a no-break space.
    static const QRegularExpression suffix(
        QStringLiteral("\\s*[-\u2013\u2014|]\\s*(Claude|ChatGPT|Gemini|Google Gemini)\\s*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString name = QString(title).remove(suffix).trimmed();
    static const QStringList generic{"Claude", "ChatGPT", "Gemini", "New chat", "New session"};
    // Checked after the suffix is gone: "New chat - Claude" becomes "New chat" and counts as
    // generic. A bare "Claude" has no separator, so it survives the removal and is caught here.
    if (name.isEmpty() || generic.contains(name)) {
        return QStringLiteral("a new chat");
    }
    return u'\u201C' + name + u'\u201D';
}

// Negative counts are raised to 0 here too, so the limit also holds for callers that do not go
// through fromJson.
BrowserHello::BrowserHello(std::optional<bool> access, qint64 tabCount, qint64 workingCount,
                           QList<AITab> openTabs)
    : siteAccess(access), aiTabs(std::max<qint64>(0, tabCount)),
      aiTabsWorking(std::max<qint64>(0, workingCount)), tabs(std::move(openTabs)) {}

BrowserHello BrowserHello::fromJson(const QJsonObject &json) {
    QList<AITab> tabs;
    const QJsonValue tabsValue = json.value(QLatin1String("tabs"));
    if (tabsValue.isArray()) {
        const QJsonArray array = tabsValue.toArray();
        // One element that is not an object discards the whole list, not just that element; an
        // empty array passes and gives no tabs.
        const bool allObjects = std::all_of(array.begin(), array.end(),
                                            [](const QJsonValue &v) { return v.isObject(); });
        if (allObjects) {
            for (const QJsonValue &element : array) {
                tabs << AITab::fromJson(element.toObject());
            }
        }
    }
    // The counts come from their own members and are not compared with the list, so aiTabs can be
    // 3 while tabs is empty.
    return BrowserHello(optionalBool(json.value(QLatin1String("siteAccess"))),
                        countOrZero(json.value(QLatin1String("aiTabs"))),
                        countOrZero(json.value(QLatin1String("aiTabsWorking"))), tabs);
}

QList<BrowserHello::AITab> BrowserHello::unprotected() const {
    // Comparing the optional with false is true only for an explicit no; when the add-on did not
    // say, the tabs are still listed.
    if (siteAccess == false) {
        return {};
    }
    QList<AITab> result;
    std::copy_if(tabs.begin(), tabs.end(), std::back_inserter(result),
                 [](const AITab &tab) { return !tab.isProtected; });
    return result;
}

// Takes the tabs as given and does not check their protection, so the caller filters first.
std::optional<QString> BrowserHello::reloadAdvice(const QList<AITab> &tabs, BrowserKind browser) {
    if (tabs.isEmpty()) {
        return std::nullopt;
    }
    QStringList names;
    for (const AITab &tab : tabs) {
        // A tab titled "Trip plan - Gemini" on the gemini site gives: Gemini (“Trip plan”).
        names << tab.siteName() + QStringLiteral(" (") + tab.chatName() + u')';
    }
    const QString joined = names.join(QStringLiteral(", "));
    const QString b = displayName(browser);
    const QString tail =
        QStringLiteral(" (click in the tab and press Ctrl+R) before pasting anything private.");
    if (tabs.size() == 1) {
        return QStringLiteral("This ") + b +
               QStringLiteral(" tab isn't protected by Paste Guard yet: ") + joined +
               QStringLiteral(". Reload it") + tail;
    }
    return QStringLiteral("These ") + QString::number(tabs.size()) + u' ' + b +
           QStringLiteral(" tabs aren't protected by Paste Guard yet: ") + joined +
           QStringLiteral(". Reload each one") + tail;
}
