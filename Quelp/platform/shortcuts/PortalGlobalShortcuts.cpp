#include "Quelp/platform/shortcuts/PortalGlobalShortcuts.h"

#include "Quelp/platform/portal/PortalRequest.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/session/GnomeAccelerator.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QPointer>
#include <algorithm>

namespace {

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

// Whether BindShortcuts' results list our shortcut: what the desktop bound, whatever it
// answered.
bool holdsOurShortcut(const QVariantMap &results) {
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    if (!listed.canConvert<QDBusArgument>())
        return false;
    const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(listed.value<QDBusArgument>());
    return std::any_of(shortcuts.begin(), shortcuts.end(), [](const PortalShortcut &shortcut) {
        return shortcut.id == PortalGlobalShortcuts::shortcutId;
    });
}

} // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    if (!m_bus.connect(PortalRequest::service, PortalRequest::path, interface,
                       QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage))))
        Log::line(QStringLiteral("Quelp: couldn't listen for the portal's shortcut presses"));
}

bool PortalGlobalShortcuts::offered() const {
    if (!m_offered)
        m_offered =
            PortalRequest::property(m_bus, interface, QStringLiteral("version")).toUInt() >= 1;
    return *m_offered;
}

void PortalGlobalShortcuts::setCallbacks(std::function<void()> activated,
                                         std::function<void()> changed) {
    m_activated = std::move(activated);
    m_changed = std::move(changed);
}

bool PortalGlobalShortcuts::bind(const QString &accelerator) {
    if (!offered())
        return false;
    // A new session for every binding: version 1 binds a session's shortcuts once.
    if (!m_session.isEmpty()) {
        m_bus.asyncCall(QDBusMessage::createMethodCall(
            PortalRequest::service, m_session, QStringLiteral("org.freedesktop.portal.Session"),
            QStringLiteral("Close")));
        m_session.clear();
    }
    createSession(accelerator);
    return true;
}

void PortalGlobalShortcuts::createSession(const QString &accelerator) {
    QPointer<PortalGlobalShortcuts> self(this);
    const QVariantMap options{{QStringLiteral("session_handle_token"), PortalRequest::token()}};
    PortalRequest::call(m_bus, interface, QStringLiteral("CreateSession"), {options},
                        [self, accelerator](uint response, const QVariantMap &results) {
                            if (!self)
                                return;
                            const QString session =
                                results.value(QStringLiteral("session_handle")).toString();
                            if (response != 0 || session.isEmpty()) {
                                self->settle(std::nullopt);
                                return;
                            }
                            self->m_session = session;
                            self->bindShortcut(accelerator);
                        });
}

void PortalGlobalShortcuts::bindShortcut(const QString &accelerator) {
    const PortalShortcut shortcut{
        shortcutId,
        {{QStringLiteral("description"), description},
         {QStringLiteral("preferred_trigger"), GnomeAccelerator::portalTrigger(accelerator)}}};
    QPointer<PortalGlobalShortcuts> self(this);
    PortalRequest::call(
        m_bus, interface, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)),
         QVariant::fromValue(QList<PortalShortcut>{shortcut}), QString(), QVariantMap()},
        [self, accelerator](uint response, const QVariantMap &results) {
            if (!self)
                return;
            if (response == 0 && !holdsOurShortcut(results)) {
                // KDE Plasma 5.27 answers so: it binds nothing asked for here.
                Log::line(QStringLiteral("Quelp: the desktop's shortcut portal answered without "
                                         "the shortcut"));
                self->settle(std::nullopt);
                return;
            }
            self->settle(response == 0 ? std::optional<QString>(accelerator) : std::nullopt);
        });
}

void PortalGlobalShortcuts::settle(std::optional<QString> bound) {
    if (!bound)
        Log::line(QStringLiteral("Quelp: the desktop didn't bind the shortcut (global shortcuts "
                                 "portal)"));
    // Every answer is told, an unchanged one too: the caller counts on the binding it asked
    // for until the answer says otherwise.
    m_bound = std::move(bound);
    if (m_changed)
        m_changed();
}

// Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options).
void PortalGlobalShortcuts::activated(const QDBusMessage &message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    if (session == m_session && arguments.at(1).toString() == shortcutId && m_activated)
        m_activated();
}
