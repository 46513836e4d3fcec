#pragma once

#include "Quelp/server/StatusReportSource.h"
#include "WimbleCore/phone/PhoneRecord.h"
#include "WimbleCore/usage/UsageServiceID.h"
#include "WimbleCore/usage/UsageSnapshot.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AlertCenter;
class LocalServer;
class Prefs;

// The body of GET /status: one JSON object with the state of the whole app at this moment, read
// from the services that keep it. It changes nothing, except that it starts a refresh of the
// notification permission, whose answer shows in the next report.
class StatusReport : public StatusReportSource {
public:
    // Where each member comes from. `shared` plugs in the program's services; a member left
    // unset reports its fallback (false, 0, "", "unknown", "none", an empty list), which is also
    // what a service that this build does not run reports.
    struct Sources {
        AlertCenter *alerts = nullptr;
        LocalServer *server = nullptr;
        Prefs *prefs = nullptr; // also for the migration's list
        std::function<bool()> claudeCodeConnected;
        std::function<qsizetype()> instructions;
        std::function<QList<PhoneRecord>()> phones;
        std::function<QJsonObject()> lastPhoneDelivery;
        std::function<UsageSnapshot(UsageServiceID)> usage;
        std::function<QString()> usageCountsFile;
        std::function<QString()> updates;
        std::function<bool()> accessibilityAllowed;
        std::function<QStringList()> desktopAppsWatched;
        std::function<bool()> pasteGuardDesktopActive;
        std::function<std::optional<bool>()> safariAddonOn;
        std::function<QString()> safariLastError;
        std::function<QSet<QString>()> pendingConnects; // browser keys waiting to connect
        std::function<QString(qint64 keyCode, qint64 modifiers)> describeShortcut;
        std::function<std::optional<double>()> idleSeconds; // absent: the desktop does not say
        std::function<QString()> idleSource;
        QString bundleID;
        std::optional<QString> version;
    };

    // The report over the program's services, as the composition root registered it.
    static StatusReport &shared();
    explicit StatusReport(Sources sources);

    // The composition root plugs in sources of services that start later.
    Sources &sources() { return m_s; }

    QByteArray statusJSON() override;
    // The report as an object, without the permission refresh.
    QJsonObject report() const;

    // Parts of the report, for tests.
    static QJsonObject phoneChoice(const PhoneRecord &phone);
    static QJsonObject usageEntry(const UsageSnapshot &snapshot);
    static QJsonObject reducedAlert(const QVariantMap &record);

private:
    QJsonObject alertMembers() const;
    QJsonObject browserMembers() const;
    QJsonObject browserSetup() const;
    QJsonObject otherMembers() const;
    QStringList movedFromAIWimble() const;

    Sources m_s;
};
