#pragma once

#include "Quelp/alerts/BannerChecks.h"
#include "Quelp/alerts/NotificationScreen.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <QVariantMap>
#include <functional>
#include <optional>

class AccessibilityTree;

// Did the banner of an alert appear? For about three seconds after the post it looks at the
// notification server's windows in the accessibility tree for a banner with the alert's title
// and chat name. A server that draws its banners without an accessibility tree (dunst, for
// one) cannot be looked at; then the record says no banner was seen, and its "reason" says
// that nothing was looked at, why, and what the server answered to the post. Looks run on
// worker threads of the check's own, which it waits for when it goes, since they read the
// tree it was given; the records are kept on the main thread.
class BannerCheck : public QObject, public BannerChecks {
    Q_OBJECT
public:
    struct Services {
        AccessibilityTree *tree = nullptr;
        // The server's answer to the latest post: "delivered", "failed: ..." or "none yet".
        // The program's check reads the alert centre's last desktop delivery.
        std::function<QString()> serverAnswer;
        std::function<QDateTime()> clock; // default: the current time
        int intervalMs = 250;             // wait before each look
        int looks = 12;
    };

    static constexpr int recordsKept = 10;

    static BannerCheck &shared();
    explicit BannerCheck(Services services, QObject *parent = nullptr);
    ~BannerCheck() override;

    void checkShown(AlertSource source, AlertKind kind, const QString &title,
                    const QString &name) override;
    QVariantList shownChecks() const override { return m_records; }

    // The record's reasons.
    static QString seenReason();
    static QString notSeenReason();
    static QString serverReason(bool trusted, const QString &answer);

signals:
    // One check ended with this record.
    void checked(const QVariantMap &record);

private:
    struct Check {
        AlertSource source;
        AlertKind kind;
        QString title;
        QString name;
        int looked = 0;
    };
    struct Found {
        bool readable = false;
        std::optional<QString> text; // the matching banner's text
    };

    void lookLater(Check check);
    void looked(Check check, const Found &found);
    void finish(const Check &check, const std::optional<QString> &bannerText,
                const QString &reason);
    void fromServer(const Check &check, bool trusted);
    static Found lookOnce(AccessibilityTree &tree, const QString &title, const QString &name);

    Services m_services;
    QVariantList m_records;
    QThreadPool m_readers;
};
