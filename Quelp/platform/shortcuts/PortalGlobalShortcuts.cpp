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

// What a portal's answer lists for our shortcut: nothing when it is not listed, else the
// trigger the desktop holds for it (empty when it holds none, e.g. the key is taken).
std::optional<QString> ourTrigger(const QVariantMap &results) {
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    if (!listed.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(listed.value<QDBusArgument>());
    const auto ours = std::find_if(shortcuts.begin(), shortcuts.end(), [](const auto &shortcut) {
        return shortcut.id == PortalGlobalShortcuts::shortcutId;
    });
    if (ours == shortcuts.end())
        return std::nullopt;
    return ours->properties.value(QStringLiteral("trigger_description")).toString();
}

QList<PortalShortcut> ourShortcut(const QString &accelerator) {
    return {
        {PortalGlobalShortcuts::shortcutId,
         {{QStringLiteral("description"), PortalGlobalShortcuts::description},
          {QStringLiteral("preferred_trigger"), GnomeAccelerator::portalTrigger(accelerator)}}}};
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

// Our session ends with us; its name is free for the next one on this connection.
PortalGlobalShortcuts::~PortalGlobalShortcuts() {
    closeSession();
}

void PortalGlobalShortcuts::closeSession() {
    if (m_session.isEmpty())
        return;
    m_bus.send(QDBusMessage::createMethodCall(PortalRequest::service, m_session,
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
    m_session.clear();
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
    closeSession();
    createSession(accelerator);
    return true;
}

// The shortcut goes along with the session too: KDE Plasma 5.27 registers a session's
// shortcuts from there (its BindShortcuts only opens System Settings), other desktops ignore it.
// The session's name is the same at every start, as KDE names the shortcuts' owner after it.
void PortalGlobalShortcuts::createSession(const QString &accelerator) {
    QPointer<PortalGlobalShortcuts> self(this);
    const QVariantMap options{
        {QStringLiteral("session_handle_token"), sessionToken},
        {QStringLiteral("shortcuts"), QVariant::fromValue(ourShortcut(accelerator))}};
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
                            self->listShortcuts(accelerator);
                        });
}

// Asks for a binding only when the session does not hold ours already: that is the step where
// the desktop asks the user, and it must not come at every start.
void PortalGlobalShortcuts::listShortcuts(const QString &accelerator) {
    QPointer<PortalGlobalShortcuts> self(this);
    PortalRequest::call(m_bus, interface, QStringLiteral("ListShortcuts"),
                        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()},
                        [self, accelerator](uint response, const QVariantMap &results) {
                            if (!self)
                                return;
                            const std::optional<QString> trigger =
                                response == 0 ? ourTrigger(results) : std::nullopt;
                            if (!trigger)
                                self->bindShortcut(accelerator);
                            else
                                self->settleListed(accelerator, *trigger);
                        });
}

// What the session holds already. KDE keeps the key it first took for our shortcut (or the one
// the user gave it in System Settings) and ignores a new preferred one: a key other than ours
// counts as not bound, and the session goes, so that key does not open the panel while Quelp
// names another.
void PortalGlobalShortcuts::settleListed(const QString &accelerator, const QString &trigger) {
    if (trigger.isEmpty()) {
        Log::line(QStringLiteral("Quelp: the desktop holds no key for the shortcut (it may be "
                                 "taken)"));
        settle(std::nullopt);
        return;
    }
    if (GnomeAccelerator::describesSame(accelerator, trigger) == false) {
        Log::line(QStringLiteral("Quelp: the desktop holds the shortcut as %1, not as %2; change "
                                 "it in the desktop's shortcut settings")
                      .arg(trigger, GnomeAccelerator::portalTrigger(accelerator)));
        closeSession();
        settle(std::nullopt);
        return;
    }
    settle(accelerator);
}

void PortalGlobalShortcuts::bindShortcut(const QString &accelerator) {
    QPointer<PortalGlobalShortcuts> self(this);
    PortalRequest::call(
        m_bus, interface, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)),
         QVariant::fromValue(ourShortcut(accelerator)), QString(), QVariantMap()},
        [self, accelerator](uint response, const QVariantMap &results) {
            if (!self)
                return;
            if (response == 0 && !ourTrigger(results)) {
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
