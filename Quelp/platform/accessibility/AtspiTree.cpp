/*
 * Reads the element trees of other applications over D-Bus. The session bus tells whether the
 * accessibility bus runs and at what address; applyTrust() stores that address, and bus() later
 * opens a connection of its own to it. The element reads then go through call(), which gives none
 * on failure, so that the methods above it only turn the first reply argument into a value. Until
 * trusted() or refreshTrustNow() has led to an address, element reads give none. m_mutex guards
 * the address, the connection and the pid cache, and is not held while a request waits.
 */
#include "Quelp/platform/accessibility/AtspiTree.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMutexLocker>

namespace {

const QString a11yBusService = QStringLiteral("org.a11y.Bus");
const QString a11yBusPath = QStringLiteral("/org/a11y/bus");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The path that stands for no object at all; references() drops entries that carry it.
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// AT-SPI role numbers (AtspiRole) and the state bit the program reads.
constexpr uint roleAlert = 2;
constexpr uint roleDialog = 16;
constexpr uint roleFrame = 23;
constexpr uint roleLabel = 29;
constexpr uint roleHeading = 83;
constexpr uint rolePushButton = 43;
constexpr uint roleWindow = 69;
constexpr uint roleApplication = 75;
constexpr uint roleDocumentWeb = 95;
constexpr uint roleNotification = 101;
constexpr uint roleStatic = 116;
constexpr uint stateEnabled = 8;
constexpr uint stateShowing = 25;
// The last number atspiRoles() tries. Role 127 falls in word 127 / 32 = 3, bit 31, which is the
// last bit of the four words matches() sends.
constexpr uint highestRole = 127; // roles travel as a 128-bit set

// Collection match types and sort order (AtspiCollectionMatchType, AtspiCollectionSortOrder).
constexpr int matchAll = 1;
constexpr int matchAny = 2;
constexpr uint sortCanonical = 1;
// With the default request timeout of 500 ms, one GetMatches question may take 2000 ms.
constexpr int matchesTimeoutFactor = 4;

// Shared by all trees of the process, because Qt returns the existing connection when a name is
// used twice.
std::atomic<int> connectionCount{0};

QDBusMessage methodCall(const QString &service, const QString &path, const QString &interface,
                        const QString &method, const QVariantList &args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    return message;
}

// An a(so) list of object references.
QList<AxElement> references(const QVariant &value) {
    // An empty list stands for a reply of another shape as well as for no references. A caller
    // that must tell the two apart checks the signature first, as matches() does.
    QList<AxElement> list;
    if (!value.canConvert<QDBusArgument>())
        return list;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The reply comes from whatever application owns the element: read it only in the shape
    // asked for, since reading a text where it put a number dereferences that number.
    if (argument.currentSignature() != QLatin1String("a(so)"))
        return list;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString owner;
        QDBusObjectPath path;
        argument.beginStructure();
        // The fields are told apart by position only, so they are read in the order of the (so)
        // signature: bus name, then object path.
        argument >> owner >> path;
        argument.endStructure();
        // Skipping these entries keeps elements for which isNull() holds out of the lists.
        if (!owner.isEmpty() && path.path() != nullPath)
            list.append(AxElement{owner, path.path()});
    }
    argument.endArray();
    return list;
}

// The whole name must be equal, apart from case: "Click" counts as a press, "doubleclick" does
// not.
bool isPressAction(const QString &name) {
    const QString lower = name.toLower();
    return lower == QLatin1String("press") || lower == QLatin1String("click") ||
           lower == QLatin1String("activate");
}

} // namespace

// Sends nothing yet. The thread that makes the object needs a running event loop, since the
// asynchronous replies and the bus signals are delivered there.
AtspiTree::AtspiTree(int requestTimeoutMs, QObject *parent)
    : QObject(parent), m_timeoutMs(requestTimeoutMs) {}

// Several AT-SPI roles fold into one here, and atspiRoles() inverts this mapping by trying the
// numbers. A case added here therefore reaches matches() too, as long as its number is at most
// highestRole.
AxRole AtspiTree::roleFor(uint atspiRole) {
    switch (atspiRole) {
    case roleApplication:
        return AxRole::application;
    case roleFrame:
    case roleWindow:
    case roleDialog:
        return AxRole::window;
    case roleDocumentWeb:
        return AxRole::webArea;
    case roleLabel:
    case roleStatic:
        return AxRole::staticText;
    case rolePushButton:
        return AxRole::button;
    case roleHeading:
        return AxRole::heading;
    case roleNotification:
    case roleAlert:
        return AxRole::notification;
    default:
        return AxRole::other;
    }
}

// For `window` this gives 16, 23 and 69. For `other` it gives the 128 - 11 = 117 numbers that
// roleFor() does not name.
QList<uint> AtspiTree::atspiRoles(AxRole role) {
    QList<uint> list;
    for (uint r = 0; r <= highestRole; ++r) {
        if (roleFor(r) == role)
            list.append(r);
    }
    return list;
}

// ---- trust ----

bool AtspiTree::trusted() const {
    // Test and set are one step, so when several threads look at once only one of them starts
    // following.
    if (!m_following.exchange(true)) {
        // startFollowing() makes child objects, so it has to run on this object's thread. Called
        // from another thread it is queued; on the own thread it runs at once, but does not wait
        // for replies. Either way the first look returns the value from before, false.
        auto *self = const_cast<AtspiTree *>(this);
        QMetaObject::invokeMethod(self, [self] { self->startFollowing(); });
    }
    return m_trusted;
}

// The only place that writes m_address and m_trusted. When accessibility is merely switched off
// the address is kept, so switching it on again needs no new GetAddress. bus() looks at the
// address alone, not at the switch.
void AtspiTree::applyTrust(const QString &address, bool enabled) const {
    {
        QMutexLocker lock(&m_mutex);
        m_address = address;
    }
    m_trusted = !address.isEmpty() && enabled;
}

// Whether the accessibility bus runs is asked of the session bus itself: a call to the bus's
// own service would start it, and that is the desktop's choice, never ours. While it runs, its
// address and switch are asked once; after that only its signals change the answer.
void AtspiTree::startFollowing() {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        applyTrust({}, false);
        return;
    }
    // Watch first, ask second: a bus that starts between the two would otherwise go unnoticed. If
    // both report it, the address is simply asked twice.
    watchBus(session);
    const auto ownerCall =
        session.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("NameHasOwner"))
                              << a11yBusService,
                          m_timeoutMs);
    // As a child of this object the watcher goes away with it, so no reply can reach a deleted
    // tree.
    auto *watcher = new QDBusPendingCallWatcher(ownerCall, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, session](auto *w) {
        w->deleteLater();
        // isError() also covers a timeout and a reply that does not hold a bool.
        const QDBusPendingReply<bool> owned = *w;
        if (owned.isError() || !owned.value()) {
            applyTrust({}, false);
            return;
        }
        askAddress(session);
    });
}

// The owner of org.a11y.Bus, and its IsEnabled switch, as they change. Both are match rules on
// the session bus: nothing is sent to the accessibility bus's service for them.
void AtspiTree::watchBus(const QDBusConnection &session) {
    // Both startFollowing() and refreshTrustNow() come here; the second one must not connect the
    // signals again.
    if (m_ownerWatch)
        return;
    m_ownerWatch = new QDBusServiceWatcher(a11yBusService, session,
                                           QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_ownerWatch, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this, session](const QString &, const QString &, const QString &newOwner) {
                if (newOwner.isEmpty()) {
                    applyTrust({}, false);
                    return;
                }
                askAddress(session); // a new bus, with an address of its own
            });
    // connect() is not const, hence the copy, which refers to the same bus connection. The slot's
    // argument types have to match the signal's signature, a string, a map and a string list.
    QDBusConnection(session).connect(a11yBusService, a11yBusPath, propertiesInterface,
                                     QStringLiteral("PropertiesChanged"), this,
                                     SLOT(statusChanged(QString, QVariantMap, QStringList)));
}

// The signal carries a property either with its new value (`changed`) or by name only
// (`invalidated`). In the second case the value has to be asked for.
void AtspiTree::statusChanged(const QString &interface, const QVariantMap &changed,
                              const QStringList &invalidated) {
    if (interface != QLatin1String("org.a11y.Status"))
        return;
    const QString key = QStringLiteral("IsEnabled");
    if (changed.contains(key)) {
        // Kept even while no address is known: trust then stays off, and askAddress() uses the
        // value once an address arrives.
        m_enabled = changed.value(key).toBool();
        // Copied out in a block of its own, because applyTrust() locks the same mutex, which is
        // not recursive.
        QString address;
        {
            QMutexLocker lock(&m_mutex);
            address = m_address;
        }
        applyTrust(address, m_enabled);
    } else if (invalidated.contains(key)) {
        askEnabled(QDBusConnection::sessionBus());
    }
}

// Both callers have just learnt that org.a11y.Bus has an owner. Without that check this call could
// start the service.
void AtspiTree::askAddress(const QDBusConnection &session) {
    const auto addressCall =
        session.asyncCall(methodCall(a11yBusService, a11yBusPath, QStringLiteral("org.a11y.Bus"),
                                     QStringLiteral("GetAddress")),
                          m_timeoutMs);
    auto *watcher = new QDBusPendingCallWatcher(addressCall, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, session](auto *w) {
        w->deleteLater();
        const QDBusPendingReply<QString> address = *w;
        if (address.isError() || address.value().isEmpty()) {
            applyTrust({}, false);
            return;
        }
        // The address is stored first, since the reply to askEnabled() is combined with the stored
        // m_address. Until that reply comes, trust rests on the switch as last told, false at the
        // start.
        applyTrust(address.value(), m_enabled);
        askEnabled(session);
    });
}

void AtspiTree::askEnabled(const QDBusConnection &session) {
    const auto enabledCall = QDBusConnection(session).asyncCall(
        methodCall(a11yBusService, a11yBusPath, propertiesInterface, QStringLiteral("Get"),
                   {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")}),
        m_timeoutMs);
    auto *watcher = new QDBusPendingCallWatcher(enabledCall, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](auto *w) {
        w->deleteLater();
        // A property's value travels wrapped in a variant, so it is unwrapped once before it is
        // read as a bool.
        const QDBusPendingReply<QDBusVariant> enabled = *w;
        if (enabled.isError())
            return; // the bus went away meanwhile; its owner watch says so
        m_enabled = enabled.value().variant().toBool();
        QString address;
        {
            QMutexLocker lock(&m_mutex);
            address = m_address;
        }
        applyTrust(address, m_enabled);
    });
}

// The waiting counterpart of startFollowing(): owner, address and switch are asked in the same
// order, each for at most the request timeout where one is passed. Call it on the thread that made
// the object, since watchBus() makes a child object and m_ownerWatch has no lock.
bool AtspiTree::refreshTrustNow() {
    QDBusConnection session = QDBusConnection::sessionBus();
    // Keeps a later trusted() from asking everything again asynchronously.
    m_following = true;
    watchBus(session);
    // interface() is null without a session bus; the empty reply then holds false and ends the
    // same way as a bus that does not run.
    const QDBusReply<bool> owned = session.interface()
                                       ? session.interface()->isServiceRegistered(a11yBusService)
                                       : QDBusReply<bool>();
    if (!owned.isValid() || !owned.value()) {
        applyTrust({}, false);
        return false;
    }
    const QDBusMessage address =
        session.call(methodCall(a11yBusService, a11yBusPath, QStringLiteral("org.a11y.Bus"),
                                QStringLiteral("GetAddress")),
                     QDBus::Block, m_timeoutMs);
    // A blocking call reports failure and timeout as an error message, so the type and the
    // arguments are checked before at(0).
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty()) {
        applyTrust({}, false);
        return false;
    }
    const QDBusMessage enabled = session.call(
        methodCall(a11yBusService, a11yBusPath, propertiesInterface, QStringLiteral("Get"),
                   {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")}),
        QDBus::Block, m_timeoutMs);
    // A failed question counts as switched off here, whereas askEnabled() keeps the last value.
    m_enabled = enabled.type() == QDBusMessage::ReplyMessage && !enabled.arguments().isEmpty() &&
                enabled.arguments().at(0).value<QDBusVariant>().variant().toBool();
    applyTrust(address.arguments().at(0).toString(), m_enabled);
    return m_trusted;
}

// ---- requests ----

std::optional<QDBusConnection> AtspiTree::bus() {
    // The lock is held while connecting, so threads that arrive together end up with one
    // connection. They get a handle to it and use that after the lock is released, so a slow
    // application does not hold up other readers.
    QMutexLocker lock(&m_mutex);
    if (m_address.isEmpty())
        return std::nullopt;
    // Another address means another bus: the old connection is closed and a new one made under a
    // fresh name, "quelp-a11y-1" for the first.
    if (m_address != m_connectedAddress) {
        if (!m_connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(m_connectionName);
        m_connectionName = QStringLiteral("quelp-a11y-%1").arg(++connectionCount);
        QDBusConnection::connectToBus(m_address, m_connectionName);
        m_connectedAddress = m_address;
        // Bus names are unique only within one bus. A cached name such as ":1.5" could belong to
        // another application on the new one.
        m_appsByPid.clear();
    }
    QDBusConnection connection(m_connectionName);
    if (!connection.isConnected())
        return std::nullopt;
    return connection;
}

// Blocks the calling thread. A reply without arguments reads as none, so callers may take
// arguments().at(0) without checking; the type of that argument is still theirs to check.
std::optional<QDBusMessage> AtspiTree::call(const AxElement &element, const QString &interface,
                                            const QString &method, const QVariantList &args,
                                            int timeoutMs) {
    const auto connection = bus();
    if (!connection || element.isNull())
        return std::nullopt;
    QDBusMessage reply =
        connection->call(methodCall(element.owner, element.path, interface, method, args),
                         QDBus::Block, timeoutMs > 0 ? timeoutMs : m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply;
}

// The value is whatever type the application sent, and an answer that is not a variant gives an
// invalid QVariant. text() therefore checks the type.
std::optional<QVariant> AtspiTree::property(const AxElement &element, const QString &interface,
                                            const QString &name) {
    const auto reply = call(element, propertiesInterface, QStringLiteral("Get"), {interface, name});
    if (!reply)
        return std::nullopt;
    return reply->arguments().at(0).value<QDBusVariant>().variant();
}

// The bus daemon answers this, not the application, so even a hung application gets a pid. The
// daemon is dressed as an AxElement so that call() can be used.
std::optional<qint64> AtspiTree::busPid(const QString &busName) {
    const auto reply = call(
        AxElement{QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")},
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"),
        {busName});
    if (!reply)
        return std::nullopt;
    return qint64(reply->arguments().at(0).toUInt());
}

// ---- the tree ----

std::optional<AxElement> AtspiTree::application(qint64 pid) {
    // The lock has to end before busPid(), which locks the same mutex in bus(). An unknown pid
    // gives a null element, and a name that has left the bus gives no pid; both lead to the full
    // listing below.
    AxElement cached;
    {
        QMutexLocker lock(&m_mutex);
        cached = m_appsByPid.value(pid);
    }
    // A bus name is never reused, so a cached one that still belongs to the pid is current.
    if (!cached.isNull() && busPid(cached.owner) == pid)
        return cached;
    // The children of the registry's root are the applications on the bus. Finding one costs a pid
    // question for each of them, which is what the cache saves.
    const auto reply = call(AxElement{registryService, rootPath}, accessibleInterface,
                            QStringLiteral("GetChildren"));
    if (!reply)
        return std::nullopt;
    std::optional<AxElement> found;
    QHash<qint64, AxElement> apps;
    for (const AxElement &app : references(reply->arguments().at(0))) {
        // An application that left after the listing has no pid any more; it is skipped and does
        // not fail the search.
        const auto appPid = busPid(app.owner);
        if (!appPid)
            continue;
        apps.insert(*appPid, app);
        if (*appPid == pid && !found)
            found = app;
    }
    // Replacing the whole cache also drops processes that are gone. The lock is taken only now
    // because the loop goes through bus().
    QMutexLocker lock(&m_mutex);
    m_appsByPid = apps;
    return found;
}

// AT-SPI applications build their trees when accessibility is on; there is no per-process
// switch to set.
bool AtspiTree::requestTree(const AxElement &) {
    return false;
}

namespace {

// Puts a question about a name to the daemon of the given bus, where call() would use the
// accessibility bus. A name without an owner makes the daemon answer with an error, which reads as
// none.
std::optional<QString> busAnswer(const QDBusConnection &bus, const QString &method,
                                 const QString &name, int timeoutMs) {
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"), method)
                     << name,
                 QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().at(0).toString();
}

} // namespace

// The banner's owner is known on the session bus, its tree on the accessibility bus, and unique
// names differ between the two. The process id is what links them, so the way goes from name to
// pid to application().
std::optional<AxElement> AtspiTree::notificationServer() {
    QDBusConnection session = QDBusConnection::sessionBus();
    QString drawer = QStringLiteral("org.freedesktop.Notifications");
    // GNOME Shell takes notifications through a small helper of its own on the bus and draws
    // the banners itself: then the banners are in the shell's tree, not the helper's.
    const QString gnomeHelper = QStringLiteral("org.gnome.Shell.Notifications");
    // Two well-known names with the same unique name belong to one connection. `owner` is tested
    // first, since two missing owners would also compare equal.
    const auto owner = busAnswer(session, QStringLiteral("GetNameOwner"), drawer, m_timeoutMs);
    if (owner &&
        owner == busAnswer(session, QStringLiteral("GetNameOwner"), gnomeHelper, m_timeoutMs))
        drawer = QStringLiteral("org.gnome.Shell");
    const QDBusMessage reply = session.call(
        methodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                   QStringLiteral("org.freedesktop.DBus"),
                   QStringLiteral("GetConnectionUnixProcessID"), {drawer}),
        QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Still none when the server has no tree on the accessibility bus.
    return application(qint64(reply.arguments().at(0).toUInt()));
}

// An application element's direct children are its top-level windows.
std::optional<QList<AxElement>> AtspiTree::windows(const AxElement &application) {
    return children(application);
}

std::optional<QList<AxElement>> AtspiTree::children(const AxElement &element) {
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetChildren"));
    if (!reply)
        return std::nullopt;
    return references(reply->arguments().at(0));
}

// A reply that is no number reads as 0, which roleFor() turns into `other`.
std::optional<AxRole> AtspiTree::role(const AxElement &element) {
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetRole"));
    if (!reply)
        return std::nullopt;
    return roleFor(reply->arguments().at(0).toUInt());
}

std::optional<QString> AtspiTree::text(const AxElement &element, AxText attribute) {
    switch (attribute) {
    case AxText::title:
    case AxText::description: {
        const auto value = property(element, accessibleInterface,
                                    attribute == AxText::title ? QStringLiteral("Name")
                                                               : QStringLiteral("Description"));
        // toString() would turn a number into text, so a value of another type is refused first.
        if (!value || value->typeId() != QMetaType::QString)
            return std::nullopt;
        return value->toString();
    }
    case AxText::value: {
        // Labels and static texts carry what they show as their name; the text interface
        // answers for the others.
        if (const auto name = text(element, AxText::title); name && !name->isEmpty())
            return name;
        // The range 0 to -1 means the whole text. For an element without a name this is a second
        // request, with a timeout of its own.
        const auto reply = call(element, QStringLiteral("org.a11y.atspi.Text"),
                                QStringLiteral("GetText"), {0, -1});
        if (!reply || reply->arguments().at(0).typeId() != QMetaType::QString)
            return std::nullopt;
        return reply->arguments().at(0).toString();
    }
    case AxText::help:
        return std::nullopt; // AT-SPI 2.46 has no help text
    }
    return std::nullopt;
}

// States travel as a bit set in 32-bit words; the ones read here are all in the first word.
std::optional<bool> AtspiTree::stateBit(const AxElement &element, uint bit) {
    // `bit` must be below 32, as only the first word is looked at. For showing, bit 25, the mask
    // is 0x2000000.
    const auto reply = call(element, accessibleInterface, QStringLiteral("GetState"));
    if (!reply)
        return std::nullopt;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply->arguments().at(0));
    if (words.isEmpty())
        return std::nullopt;
    return (words.at(0) & (1u << bit)) != 0;
}

std::optional<bool> AtspiTree::enabled(const AxElement &element) {
    return stateBit(element, stateEnabled);
}

std::optional<bool> AtspiTree::showing(const AxElement &element) {
    return stateBit(element, stateShowing);
}

std::optional<QStringList> AtspiTree::actions(const AxElement &element) {
    const auto reply =
        call(element, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    if (!reply || !reply->arguments().at(0).canConvert<QDBusArgument>())
        return std::nullopt;
    QStringList names;
    const QDBusArgument argument = reply->arguments().at(0).value<QDBusArgument>();
    // Another shape gives none here, so that it is not taken for an element without actions.
    if (argument.currentSignature() != QLatin1String("a(sss)"))
        return std::nullopt;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name, description, keys;
        argument.beginStructure();
        // All three fields are read, although only the name is kept, to stay in step with the
        // structure.
        argument >> name >> description >> keys;
        argument.endStructure();
        // Nothing is dropped or merged, so a name's position in the list is still the index of the
        // action in the application.
        names.append(isPressAction(name) ? QStringLiteral("press") : name);
    }
    argument.endArray();
    return names;
}

// The match rule (ai states, i, a{ss} attributes, i, ai roles, i, as interfaces, i, b invert):
// any of the roles, with all of the states asked for (none, or showing), whatever the attributes
// and interfaces. States and roles travel as bit sets in 32-bit words.
std::optional<QList<AxElement>>
AtspiTree::matches(const AxElement &root, const QList<AxRole> &roles, bool showingOnly, int limit) {
    QList<int> roleBits(4, 0);
    for (const AxRole role : roles) {
        // Static text covers roles 29 and 116: bit 29 of word 0, and bit 116 - 96 = 20 of word 3.
        // The words are signed because the rule's type is `ai`; bit 31 only makes the number
        // negative.
        for (const uint r : atspiRoles(role))
            roleBits[int(r / 32)] |= int(1u << (r % 32));
    }
    QDBusArgument rule;
    rule.beginStructure();
    // Showing sets bit 25 of the first word. With both words zero, "all of the states" demands
    // nothing.
    const QList<int> states{showingOnly ? int(1u << stateShowing) : 0, 0};
    rule << states << matchAll;
    // The map stays empty, but its key and value types must be given so that the argument gets the
    // signature a{ss}.
    rule.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    rule.endMap();
    // The fields count by position: match type for the attributes, roles with "any", no interfaces
    // with "all", not inverted.
    rule << matchAll << roleBits << matchAny << QStringList() << matchAll << false;
    rule.endStructure();
    // One question that stands for a walk over the whole tree: the application goes over every
    // element, so it gets the time of a few single reads.
    const auto reply =
        call(root, QStringLiteral("org.a11y.atspi.Collection"), QStringLiteral("GetMatches"),
             {QVariant::fromValue(rule), sortCanonical, qint32(limit), true},
             matchesTimeoutFactor * m_timeoutMs);
    if (!reply)
        return std::nullopt;
    // references() would turn a wrong shape into an empty list. That would read as "nothing
    // found", and the caller would not fall back on a walk.
    const QVariant value = reply->arguments().at(0);
    if (!value.canConvert<QDBusArgument>() ||
        value.value<QDBusArgument>().currentSignature() != QLatin1String("a(so)"))
        return std::nullopt;
    return references(value);
}
