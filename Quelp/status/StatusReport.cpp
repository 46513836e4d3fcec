/*
 * Gathers the program's current state into one JSON object, for reading from outside. `statusJSON`
 * has `report` merge three groups of members (alerts, browsers, the rest), then formats the
 * result. The values come from the objects and callbacks in `m_s`, many of which may be absent; a
 * fallback then takes the value's place, so the set of top-level keys stays the same. Where a
 * value can be undetermined, null or a word such as "unknown" keeps that apart from false or 0.
 */
#include "Quelp/status/StatusReport.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/AlertSounds.h"
#include "Quelp/alerts/SoundProblems.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/Settings.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/browser/BrowserKind.h"
#include "WimbleCore/browser/BrowserSetupState.h"
#include "WimbleCore/usage/LimitScope.h"

#include <QJsonArray>

namespace {

// Calling an empty std::function would throw, hence the test. The fallback stands in only for an
// absent source: an empty value that a source returns is passed on as it is.
template <typename T> T valueOr(const std::function<T()> &source, T fallback) {
    return source ? source() : fallback;
}

// On a duplicate key the later value replaces the earlier one. The three groups share no key, so
// their order in `report` doesn't matter; a new member needs a key that no group uses.
void merge(QJsonObject &into, const QJsonObject &from) {
    for (auto it = from.begin(); it != from.end(); ++it)
        into.insert(it.key(), it.value());
}

// An entry that isn't a map turns into an empty object instead of being skipped, so the array is
// as long as the list.
QJsonArray records(const QVariantList &list) {
    QJsonArray array;
    for (const QVariant &record : list)
        array.append(QJsonObject::fromVariantMap(record.toMap()));
    return array;
}

// `alerts` has three outcomes: true, false, or null when the tab gave none. A missing problem is
// an empty string, not null.
QJsonObject tabEntry(const BrowserHello::AITab &tab) {
    return {
        {QStringLiteral("alerts"), tab.alerts ? QJsonValue(*tab.alerts) : QJsonValue()},
        {QStringLiteral("problem"), tab.problem.value_or(QString())},
        {QStringLiteral("protected"), tab.isProtected},
        {QStringLiteral("site"), tab.site},
        {QStringLiteral("test"), tab.isTest},
    };
}

} // namespace

StatusReport &StatusReport::shared() {
    return SharedInstance<StatusReport>::get();
}

StatusReport::StatusReport(Sources sources) : m_s(std::move(sources)) {}

QByteArray StatusReport::statusJSON() {
    const QJsonObject object = report();
    // Started after the values are read: its answer shows in the next report.
    if (m_s.alerts)
        m_s.alerts->refreshPermission();
    JsonWriter::Style style;
    style.pretty = true;
    style.spaceBeforeColon = true;
    style.escapeSlashes = true;
    return JsonWriter::write(object, style);
}

// Only collects; the permission refresh is left to `statusJSON`.
QJsonObject StatusReport::report() const {
    QJsonObject object;
    merge(object, alertMembers());
    merge(object, browserMembers());
    merge(object, otherMembers());
    return object;
}

QJsonObject StatusReport::alertMembers() const {
    QJsonObject o;
    const AlertCenter *a = m_s.alerts;
    if (m_s.prefs)
        o.insert(QStringLiteral("alertSound"),
                 AlertSounds::rawValue(AlertSounds::choice(*m_s.prefs)));
    else
        o.insert(QStringLiteral("alertSound"), QStringLiteral("frog"));
    // "none" covers both no problem and no alert center to ask.
    const auto problem = a ? a->soundProblem() : std::nullopt;
    o.insert(QStringLiteral("alertSoundProblem"),
             problem ? SoundProblems::name(*problem) : QStringLiteral("none"));
    o.insert(QStringLiteral("alertsAsShown"), records(a ? a->shownChecks() : QVariantList()));
    o.insert(QStringLiteral("lastAlert"),
             QJsonObject::fromVariantMap(a ? a->lastAlert() : QVariantMap()));
    // Converted to UTC, so the text ends in "Z" and doesn't depend on the computer's time zone:
    // 14:05 at two hours ahead is written as 12:05. Null when no signal has come.
    const auto signal = a ? a->lastClaudeCodeSignal() : std::nullopt;
    o.insert(QStringLiteral("lastClaudeCodeSignal"),
             signal ? QJsonValue(signal->toUTC().toString(Qt::ISODate)) : QJsonValue());
    o.insert(QStringLiteral("lastClick"),
             QJsonObject::fromVariantMap(a ? a->lastClickResult() : QVariantMap()));
    // The value is the last desktop delivery, whatever the key says; whoever reads the report
    // finds it under this key.
    o.insert(QStringLiteral("lastMacNotification"),
             a ? a->lastDesktopDelivery() : QStringLiteral("none yet"));
    o.insert(QStringLiteral("notificationPreviewsHidden"), a ? a->previewsHidden() : false);
    // A boolean once decided, else a string, so a reader must expect both types.
    const auto allowed = a ? a->notificationsAllowed() : std::nullopt;
    o.insert(QStringLiteral("notificationsAllowed"),
             allowed ? QJsonValue(*allowed) : QJsonValue(QStringLiteral("not decided yet")));
    QJsonArray recent;
    // Unlike `lastAlert`, which is given whole, these are cut down by `reducedAlert`.
    for (const QVariant &record : a ? a->recentAlerts() : QVariantList())
        recent.append(reducedAlert(record.toMap()));
    o.insert(QStringLiteral("recentAlerts"), recent);
    o.insert(QStringLiteral("recentClicks"), records(a ? a->recentClicks() : QVariantList()));
    return o;
}

QJsonObject StatusReport::browserMembers() const {
    QJsonObject o;
    const LocalServer *server = m_s.server;
    o.insert(QStringLiteral("browserAddonConnected"),
             server ? server->extensionConnected() : false);
    o.insert(QStringLiteral("browserAddonSockets"), server ? server->openSockets() : 0);
    // Sorted so that the same browsers give the same text in each report.
    QStringList browsers = server ? server->connectedBrowsers().values() : QStringList();
    browsers.sort();
    o.insert(QStringLiteral("connectedBrowsers"), QJsonArray::fromStringList(browsers));
    o.insert(QStringLiteral("browserSetup"), browserSetup());
    // An absent source and one that returns no answer both end as an empty optional, and so as
    // "unknown".
    const std::optional<bool> safari = valueOr<std::optional<bool>>(m_s.safariAddonOn, {});
    o.insert(QStringLiteral("safariAddonOn"),
             safari ? QJsonValue(*safari) : QJsonValue(QStringLiteral("unknown")));
    o.insert(QStringLiteral("safariLastError"),
             valueOr<QString>(m_s.safariLastError, QStringLiteral("none")));
    return o;
}

// Has an entry for every kind in `allBrowserKinds`, connected or not, so a reader can look up a
// browser without first checking that it is there.
QJsonObject StatusReport::browserSetup() const {
    const QMap<QString, BrowserHello> hellos =
        m_s.server ? m_s.server->browserHellos() : QMap<QString, BrowserHello>();
    const QSet<QString> pending = valueOr<QSet<QString>>(m_s.pendingConnects, {});
    QJsonObject setup;
    for (const BrowserKind browser : allBrowserKinds) {
        const QString key = rawValue(browser);
        const auto found = hellos.constFind(key);
        // Empty when this browser has sent no hello; the counts below are then 0 and the tab list
        // is empty.
        const std::optional<BrowserHello> hello =
            found == hellos.constEnd() ? std::nullopt : std::optional<BrowserHello>(*found);
        QJsonArray tabs;
        if (hello) {
            for (const BrowserHello::AITab &tab : hello->tabs)
                tabs.append(tabEntry(tab));
        }
        // Asked of the server rather than worked out from the hello, so a browser without a hello
        // still gets its state from there.
        const BrowserSetupState state =
            m_s.server ? m_s.server->setupState(browser) : BrowserSetupState::notConnected;
        // `siteAccess` is null both without a hello and when the hello doesn't say; false means
        // that it was stated.
        setup.insert(
            key, QJsonObject{
                     {QStringLiteral("aiTabs"), hello ? hello->aiTabs : 0},
                     {QStringLiteral("aiTabsWorking"), hello ? hello->aiTabsWorking : 0},
                     {QStringLiteral("siteAccess"),
                      hello && hello->siteAccess ? QJsonValue(*hello->siteAccess) : QJsonValue()},
                     {QStringLiteral("state"), rawValue(state)},
                     {QStringLiteral("tabs"), tabs},
                     {QStringLiteral("waitingForConnect"), pending.contains(key)},
                 });
    }
    return setup;
}

QJsonObject StatusReport::otherMembers() const {
    QJsonObject o;
    o.insert(QStringLiteral("accessibilityAllowed"), valueOr(m_s.accessibilityAllowed, false));
    o.insert(QStringLiteral("bundleID"), m_s.bundleID);
    o.insert(QStringLiteral("claudeCodeConnected"), valueOr(m_s.claudeCodeConnected, false));
    o.insert(QStringLiteral("desktopAppsWatched"),
             QJsonArray::fromStringList(valueOr<QStringList>(m_s.desktopAppsWatched, {})));
    // An idle time of 0 is a real value and is written as a number; only a missing one becomes
    // "unknown".
    const std::optional<double> idle = valueOr<std::optional<double>>(m_s.idleSeconds, {});
    o.insert(QStringLiteral("idleSeconds"),
             idle ? QJsonValue(*idle) : QJsonValue(QStringLiteral("unknown")));
    o.insert(QStringLiteral("idleSource"),
             valueOr<QString>(m_s.idleSource, QStringLiteral("unknown")));
    // The cast picks one QJsonValue constructor: where qsizetype is a long, it matches none
    // exactly and the call would be ambiguous.
    o.insert(QStringLiteral("instructions"), qint64(valueOr<qsizetype>(m_s.instructions, 0)));
    o.insert(QStringLiteral("lastPhoneDelivery"), valueOr<QJsonObject>(m_s.lastPhoneDelivery, {}));
    o.insert(QStringLiteral("movedFromAIWimble"), QJsonArray::fromStringList(movedFromAIWimble()));
    o.insert(QStringLiteral("pasteGuardDesktopActive"),
             valueOr(m_s.pasteGuardDesktopActive, false));
    // Fetched once, so that `phoneChoices` and `phonesConnected` describe the same list and their
    // lengths agree.
    const QList<PhoneRecord> phones = valueOr<QList<PhoneRecord>>(m_s.phones, {});
    QJsonArray choices;
    for (const PhoneRecord &phone : phones)
        choices.append(phoneChoice(phone));
    o.insert(QStringLiteral("phoneChoices"), choices);
    o.insert(QStringLiteral("phonesConnected"), qint64(phones.size()));
    // Without preferences the settings' own fallbacks are described, so the shortcut is empty only
    // if the describing function is absent or returns nothing. That function takes arguments,
    // which is why `valueOr` can't be used for it.
    const qint64 code = m_s.prefs ? m_s.prefs->hotKeyCode() : Settings::hotKeyCode.fallback;
    const qint64 modifiers =
        m_s.prefs ? m_s.prefs->hotKeyModifiers() : Settings::hotKeyModifiers.fallback;
    o.insert(QStringLiteral("shortcut"),
             m_s.describeShortcut ? m_s.describeShortcut(code, modifiers) : QString());
    o.insert(QStringLiteral("updates"),
             valueOr<QString>(m_s.updates, QStringLiteral("not checked yet")));
    QJsonArray usage;
    for (const UsageServiceID service : allUsageServices) {
        UsageSnapshot snapshot = m_s.usage ? m_s.usage(service) : UsageSnapshot();
        // Set after the call because a default snapshot doesn't know which service it stands for;
        // without this, its entry could carry the wrong name.
        snapshot.service = service;
        usage.append(usageEntry(snapshot));
    }
    o.insert(QStringLiteral("usage"), usage);
    o.insert(QStringLiteral("usageCountsFile"), valueOr<QString>(m_s.usageCountsFile, {}));
    o.insert(QStringLiteral("version"), m_s.version.value_or(QStringLiteral("?")));
    return o;
}

QStringList StatusReport::movedFromAIWimble() const {
    if (!m_s.prefs)
        return {};
    return m_s.prefs->get(Settings::migratedFromAIWimbleItems);
}

// A phone without stored preferences is shown with the defaults, and `known` is then false. That
// tells it from a phone whose own choices happen to equal the defaults.
QJsonObject StatusReport::phoneChoice(const PhoneRecord &phone) {
    const PhonePrefs prefs = phone.prefs.value_or(PhonePrefs());
    return {
        {QStringLiteral("finished"), prefs.finished},
        {QStringLiteral("known"), phone.prefs.has_value()},
        {QStringLiteral("playful"), prefs.isPlayful()},
        {QStringLiteral("quietHours"), prefs.quietHoursOn},
        {QStringLiteral("sound"), prefs.soundChoice()},
        {QStringLiteral("waiting"), prefs.waiting},
    };
}

// `limitShown` says only whether a limit is shown, not which. The learned limits keep the
// snapshot's order.
QJsonObject StatusReport::usageEntry(const UsageSnapshot &snapshot) {
    QJsonArray learned;
    for (const LearnedLimit &limit : snapshot.learned)
        learned.append(QJsonObject{
            {QStringLiteral("about"), limit.typical},
            {QStringLiteral("scope"), rawValue(limit.scope)},
            {QStringLiteral("times"), limit.times},
        });
    return {
        {QStringLiteral("inWindow"), snapshot.windowCount},
        {QStringLiteral("last7Days"), snapshot.weekCount},
        {QStringLiteral("learned"), learned},
        {QStringLiteral("limitShown"), snapshot.limitShown.has_value()},
        {QStringLiteral("service"), rawValue(snapshot.service)},
    };
}

// Copies four named keys and nothing else, so a member added to the alert records stays out of
// `recentAlerts` until it is listed here. All four are present in the result: a record with just
// "at" and "kind" gets empty strings for "browser" and "source".
QJsonObject StatusReport::reducedAlert(const QVariantMap &record) {
    QJsonObject reduced;
    for (const char *key : {"at", "browser", "kind", "source"}) {
        const QString name = QString::fromLatin1(key);
        const auto found = record.constFind(name);
        reduced.insert(name, found == record.constEnd() ? QJsonValue(QString())
                                                        : QJsonValue::fromVariant(*found));
    }
    return reduced;
}
