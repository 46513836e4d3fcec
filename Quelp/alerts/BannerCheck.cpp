/*
 * Watches for an alert's banner by looking repeatedly until it is found, cannot be looked for, or
 * the looks run out. Each round goes from a timer on the main thread to a worker that reads the
 * tree, and back through the event loop to `looked`, which ends the check or starts the next
 * round. A check travels by value through these steps, so several can overlap without sharing
 * state. Every ending passes through `finish`, which alone writes the records, and it runs on the
 * main thread.
 */
#include "Quelp/alerts/BannerCheck.h"

#include "WimbleCore/base/SharedInstance.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

BannerCheck &BannerCheck::shared() {
    return SharedInstance<BannerCheck>::get();
}

BannerCheck::BannerCheck(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.tree);
    // Both callbacks get defaults here so that later code can call them without testing; only the
    // tree is required.
    if (!m_services.serverAnswer)
        m_services.serverAnswer = [] { return QStringLiteral("none yet"); };
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTimeUtc(); };
}

BannerCheck::~BannerCheck() {
    // Workers hold a bare pointer to the tree, so they must end before the owner may let the tree
    // go. Results they have already queued find the check gone and are dropped.
    m_readers.waitForDone();
}

QString BannerCheck::seenReason() {
    return QStringLiteral("banner seen on screen");
}

QString BannerCheck::notSeenReason() {
    return QStringLiteral("no banner seen on screen");
}

QString BannerCheck::serverReason(bool trusted, const QString &answer) {
    const QString why = trusted ? QStringLiteral("the notification server shows no readable window")
                                : QStringLiteral("accessibility is off");
    const QString said = answer == QLatin1String("delivered")
                             ? QStringLiteral("the server accepted the notification")
                             : QStringLiteral("the server answered: ") + answer;
    // With trust missing and the answer "delivered" this gives "not looked at: accessibility is
    // off; the server accepted the notification".
    return QStringLiteral("not looked at: ") + why + QStringLiteral("; ") + said;
}

void BannerCheck::checkShown(AlertSource source, AlertKind kind, const QString &title,
                             const QString &name) {
    lookLater(Check{source, kind, title, name, 0});
}

void BannerCheck::lookLater(Check check) {
    // The wait comes before the first look too, so twelve looks at 250 ms take about three seconds
    // plus the reading time. With `this` as context, the timer does not fire once the check is
    // destroyed.
    QTimer::singleShot(m_services.intervalMs, this, [this, check]() mutable {
        ++check.looked;
        // Asked again before each look, so trust lost midway ends the check.
        if (!m_services.tree->trusted()) {
            fromServer(check, false);
            return;
        }
        // The tree is read off the main thread: a slow server must not hold the interface.
        QPointer<BannerCheck> self(this);
        AccessibilityTree *tree = m_services.tree;
        m_readers.start([self, tree, check] {
            const Found found = lookOnce(*tree, check.title, check.name);
            // Posted to the application object, which does not depend on this check still
            // existing; `self` is then tested on the main thread, where the check lives.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, check, found] {
                    if (self)
                        self->looked(check, found);
                },
                Qt::QueuedConnection);
        });
    });
}

// Two passes: a banner with the title and the name, else one with the name.
BannerCheck::Found BannerCheck::lookOnce(AccessibilityTree &tree, const QString &title,
                                         const QString &name) {
    const NotificationScreen::Look first = NotificationScreen::look(tree);
    if (!first.readable)
        return {};
    for (const auto &banner : first.banners) {
        const QString text = banner.text();
        if (NotificationScreen::contains(text, title) && NotificationScreen::contains(text, name))
            return {true, text};
    }
    // This pass reads the banners anew instead of reusing `first`. A match on the name alone still
    // counts as seen.
    for (const auto &banner : NotificationScreen::visibleBanners(tree)) {
        const QString text = banner.text();
        if (NotificationScreen::contains(text, name))
            return {true, text};
    }
    return {true, std::nullopt};
}

void BannerCheck::looked(Check check, const Found &found) {
    // An unreadable window ends the check at once, with no further looks.
    if (!found.readable) {
        fromServer(check, true);
        return;
    }
    if (found.text) {
        finish(check, found.text, seenReason());
        return;
    }
    // The count was raised before the look, so with twelve looks the twelfth miss ends the check.
    if (check.looked >= m_services.looks) {
        finish(check, std::nullopt, notSeenReason());
        return;
    }
    lookLater(check);
}

// Nothing on screen was looked at: the record says no banner was seen, and its reason says why
// and what the server answered, which is all that is known.
void BannerCheck::fromServer(const Check &check, bool trusted) {
    finish(check, std::nullopt, serverReason(trusted, m_services.serverAnswer()));
}

void BannerCheck::finish(const Check &check, const std::optional<QString> &bannerText,
                         const QString &reason) {
    const QString text = bannerText.value_or(QString());
    const bool seen = bannerText.has_value();
    // The three "shows" flags tell how complete the banner was: one matched by name alone has
    // `bannerSeen` and `showsChatName` true but `showsState` false if the title is missing.
    // Without a banner, `seen` keeps all of them false.
    const QVariantMap record{
        {QStringLiteral("source"), rawValue(check.source)},
        {QStringLiteral("kind"),
         check.kind == AlertKind::needsYou ? QStringLiteral("needs_you") : QStringLiteral("done")},
        {QStringLiteral("at"), m_services.clock().toUTC().toString(Qt::ISODate)},
        {QStringLiteral("bannerSeen"), seen},
        {QStringLiteral("showsAI"),
         seen && NotificationScreen::contains(text, displayName(check.source))},
        {QStringLiteral("showsState"), seen && NotificationScreen::contains(text, check.title)},
        {QStringLiteral("showsChatName"), seen && NotificationScreen::contains(text, check.name)},
        {QStringLiteral("reason"), reason},
    };
    // Stored before the signal, so a listener that asks for the records finds this one first.
    m_records.prepend(record);
    while (m_records.size() > recordsKept)
        m_records.removeLast();
    emit checked(record);
}
