#include "Quelp/platform/notifications/FreedesktopNotifier.h"

#include "Quelp/platform/install/InstallLayout.h"
#include "Quelp/platform/notifications/GnomeBanners.h"
#include "WimbleCore/base/RoadTrace.h"
#include "WimbleCore/base/TextCut.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// dunst's own control interface, beside the standard one on the same object.
const QString kDunstInterface = QStringLiteral("org.dunstproject.cmd0");

// Urgency levels of the notification protocol.
constexpr uchar kUrgencyLow = 0;
constexpr uchar kUrgencyNormal = 1;

QDBusMessage call(const QString &method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Runs `handle` with the reply of an asynchronous call, on the main thread.
void whenAnswered(const QDBusMessage &message, QObject *context,
                  std::function<void(const QDBusMessage &reply)> handle) {
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, handle = std::move(handle)] {
                         watcher->deleteLater();
                         handle(watcher->reply());
                     });
}

// The frog beside the program, looked up once: the server shows it as the notification's icon,
// and the desktop-entry hint names our entry for servers that show the application's own.
const QString &appIcon() {
    static const QString icon =
        InstallLayout::notificationIcon(QCoreApplication::applicationFilePath());
    return icon;
}

QDBusMessage propertyGet(const QString &interface, const QString &name) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << interface << name;
    return message;
}

// A Boolean property's value; none when the server has no such property or it is no Boolean.
std::optional<bool> boolProperty(const QDBusMessage &reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

QString errorText(const QDBusMessage &reply) {
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return QStringLiteral("unexpected reply from the notification server");
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QObject *parent) : Notifier(parent) {
    auto bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifier::post(const NotificationRequest &request,
                               std::function<void(const QString &error)> done) {
    withCapabilities([this, request, done = std::move(done)] { sendNotify(request, done); });
}

void FreedesktopNotifier::withCapabilities(std::function<void()> next) {
    if (m_capabilities) {
        next();
        return;
    }
    whenAnswered(call(QStringLiteral("GetCapabilities")), this,
                 [this, next = std::move(next)](const QDBusMessage &reply) {
                     // Without an answer we assume plain text and ask again next time.
                     if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                         m_capabilities = reply.arguments().first().toStringList();
                     next();
                 });
}

void FreedesktopNotifier::sendNotify(const NotificationRequest &request,
                                     std::function<void(const QString &error)> done) {
    const bool markup = m_capabilities && m_capabilities->contains(QStringLiteral("body-markup"));
    // Cut before escaping, so that no entity is cut in half.
    const QString shown = TextCut::withEllipsis(request.body, maxBodyLength);
    // Chat titles and project names are outside text: they must never become markup.
    const QString body = markup ? shown.toHtmlEscaped() : shown;

    QVariantMap hints;
    // A quiet note is a low-urgency one: servers show it unobtrusively, and it stays in their
    // history like any other.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(request.quiet ? kUrgencyLow : kUrgencyNormal));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quelp"));
    // A theme sound goes to a server that plays sounds; every other sound is the program's own,
    // and the server stays silent.
    if (!request.soundName.isEmpty() && !request.quiet && playsSounds())
        hints.insert(QStringLiteral("sound-name"), request.soundName);
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    if (!request.imagePath.isEmpty())
        hints.insert(QStringLiteral("image-path"),
                     QUrl::fromLocalFile(request.imagePath).toString());

    QDBusMessage message = call(QStringLiteral("Notify"));
    message << QStringLiteral("Quelp") << m_serverIds.value(request.identifier) << appIcon()
            << request.title << body
            << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints
            << qint32(-1);
    RoadTrace::mark("notify-built");

    whenAnswered(message, this, [this, request, done](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            if (done)
                done(errorText(reply));
            return;
        }
        const uint id = reply.arguments().first().toUInt();
        const uint previous = m_serverIds.value(request.identifier);
        if (previous != 0 && previous != id)
            m_delivered.remove(previous);
        m_serverIds.insert(request.identifier, id);
        m_delivered.insert(id, Delivered{request.identifier, request.userInfo});
        if (done)
            done(QString());
    });
    RoadTrace::mark("notify-sent");
}

bool FreedesktopNotifier::playsSounds() const {
    return m_capabilities && m_capabilities->contains(QStringLiteral("sound"));
}

void FreedesktopNotifier::removeDelivered(const QStringList &identifiers) {
    for (const QString &identifier : identifiers) {
        const uint id = m_serverIds.value(identifier);
        if (id == 0)
            continue;
        QDBusMessage message = call(QStringLiteral("CloseNotification"));
        message << id;
        QDBusConnection::sessionBus().asyncCall(message);
        forget(id);
    }
}

void FreedesktopNotifier::queryServer(std::function<void(const NotifierInfo &info)> done) {
    whenAnswered(
        call(QStringLiteral("GetServerInformation")), this,
        [this, done = std::move(done)](const QDBusMessage &reply) {
            NotifierInfo info;
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                info.serverPresent = false;
                done(info);
                return;
            }
            info.serverPresent = true;
            info.serverName = reply.arguments().first().toString();
            // A fresh capability list each time: the user may switch servers.
            m_capabilities.reset();
            withCapabilities([this, info, done]() mutable {
                if (m_capabilities) {
                    info.showsBody = m_capabilities->contains(QStringLiteral("body"));
                    info.bodyMarkup = m_capabilities->contains(QStringLiteral("body-markup"));
                }
                done(info);
            });
        });
}

// Asked afresh each time: the user switches do not disturb on and off with other programs.
void FreedesktopNotifier::queryInhibited(std::function<void(bool inhibited)> done) {
    if (GnomeBanners::switchedOff()) {
        done(true);
        return;
    }
    whenAnswered(propertyGet(kInterface, QStringLiteral("Inhibited")), this,
                 [this, done = std::move(done)](const QDBusMessage &reply) {
                     if (boolProperty(reply).value_or(false)) {
                         done(true);
                         return;
                     }
                     whenAnswered(propertyGet(kDunstInterface, QStringLiteral("paused")), this,
                                  [done](const QDBusMessage &paused) {
                                      done(boolProperty(paused).value_or(false));
                                  });
                 });
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &action) {
    const auto it = m_delivered.constFind(id);
    if (it == m_delivered.constEnd())
        return; // another program's notification
    emit clicked(it->identifier, it->userInfo, action);
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint reason) {
    Q_UNUSED(reason);
    forget(id);
}

void FreedesktopNotifier::forget(uint id) {
    const auto it = m_delivered.find(id);
    if (it == m_delivered.end())
        return;
    if (m_serverIds.value(it->identifier) == id)
        m_serverIds.remove(it->identifier);
    m_delivered.erase(it);
}
