/*
 * Keeps one DesktopLook current from two sources, the X server for the compositor and the settings
 * portal on the session bus for the rest. The constructor subscribes to each source before asking
 * it for its present state. Portal replies and change signals both end in apply, and compositor
 * events end in checkCompositor. Both compare the result with the look held and emit lookChanged
 * only on a difference.
 */
#include "Quelp/platform/appearance/PortalAppearance.h"

#include "Quelp/platform/x11/X11Connection.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNs = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceNs = QStringLiteral("org.gnome.desktop.interface");

// The portal's older Read wraps the value in a second variant.
QVariant unwrap(QVariant value) {
    // A plain value passes through untouched and each extra layer takes one pass, so a 1 wrapped
    // once more still comes out as 1.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalAppearance::PortalAppearance(X11Connection *connection, QObject *parent)
    : DesktopAppearance(parent), m_x11(connection) {
    m_wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!m_wayland && !m_x11 && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        m_ownConnection = std::make_unique<X11Connection>();
        m_x11 = m_ownConnection.get();
    }
    // Under Wayland even a connection passed in is dropped, so no selection is watched and
    // checkCompositor answers from m_wayland alone.
    if (m_wayland)
        m_x11 = nullptr;
    // The order matters: this call fills in the selection atom that checkCompositor asks about,
    // and it selects the events first, so a compositor starting between the two calls is still
    // noticed.
    followCompositor();
    checkCompositor();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot's argument type must be known by name before the connection is checked.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the first reads, so a setting changed while those are under way still
    // arrives as a signal.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(appearanceNs, QStringLiteral("color-scheme"));
    read(appearanceNs, QStringLiteral("contrast"));
    read(appearanceNs, QStringLiteral("reduced-motion"));
    read(gnomeInterfaceNs, QStringLiteral("enable-animations"));
}

PortalAppearance::~PortalAppearance() {
    // The handler captures this object, and a connection passed in lives on after it, so the
    // handler must go first. An id of 0 means none was added.
    if (m_x11 && m_eventHandler)
        m_x11->removeEventHandler(m_eventHandler);
}

// A compositor owns the selection _NET_WM_CM_Sn while it runs; XFixes tells when its owner is
// set, and when the owning window or client goes away.
void PortalAppearance::followCompositor() {
    Display *display = m_x11 ? m_x11->display() : nullptr;
    if (!display)
        return;
    // The selection is named per screen: on default screen 0 the name is _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    m_compositorSelection = XInternAtom(display, name.constData(), False);
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return; // every X server of this century has it; without it the first answer stays
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), Atom(m_compositorSelection),
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
    // The server assigns extension event numbers at run time, so the type is compared with the
    // base it reported, which the handler keeps a copy of.
    m_eventHandler = m_x11->addEventHandler([this, eventBase](const XEvent &event) {
        if (event.type != eventBase + XFixesSelectionNotify)
            return;
        const auto &notify = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event);
        // The connection may be shared with code that watches other selections, so events for
        // those are passed over.
        if (notify.selection == Atom(m_compositorSelection))
            checkCompositor();
    });
}

// Sends one request without blocking and hands the answer to apply. The call gives up after 3000
// ms and then counts as an error, which leaves the look as it was.
void PortalAppearance::read(const QString &nameSpace, const QString &key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << nameSpace << key;
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, nameSpace, key] {
        // The watcher is still emitting its signal here, so its deletion waits for the event loop.
        watcher->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError())
            return; // no portal, or it does not know the key: the default stays
        apply(nameSpace, key, reply.value().variant());
    });
}

void PortalAppearance::settingChanged(const QString &nameSpace, const QString &key,
                                      const QDBusVariant &value) {
    apply(nameSpace, key, value.variant());
}

DesktopLook PortalAppearance::applied(DesktopLook look, const QString &nameSpace,
                                      const QString &key, const QVariant &raw) {
    // Both shapes of reply are reduced to the bare value first. A value that does not convert to a
    // number reads as 0, which sets the field to false.
    const QVariant value = unwrap(raw);
    if (nameSpace == appearanceNs && key == QLatin1String("color-scheme"))
        look.dark = value.toUInt() == 1; // 0 no preference, 1 dark, 2 light
    else if (nameSpace == appearanceNs && key == QLatin1String("contrast"))
        look.highContrast = value.toUInt() == 1; // 0 normal, 1 higher
    else if (nameSpace == appearanceNs && key == QLatin1String("reduced-motion"))
        look.reduceMotion = value.toUInt() == 1; // 0 no preference, 1 reduce
    else if (nameSpace == gnomeInterfaceNs && key == QLatin1String("enable-animations"))
        look.reduceMotion = !value.toBool();
    return look;
}

void PortalAppearance::apply(const QString &nameSpace, const QString &key, const QVariant &value) {
    const bool gnomeMotion =
        nameSpace == gnomeInterfaceNs && key == QLatin1String("enable-animations");
    // Replies can come in either order. If GNOME's answer comes first, the portal's later one
    // overwrites it; if it comes second, it is ignored here. Even a portal answer of 0 counts as
    // known.
    if (gnomeMotion && m_reducedMotionKnown)
        return; // the portal's own reduced-motion answer wins
    if (nameSpace == appearanceNs && key == QLatin1String("reduced-motion"))
        m_reducedMotionKnown = true;
    const DesktopLook next = applied(m_look, nameSpace, key, value);
    if (next == m_look)
        return;
    m_look = next;
    emit lookChanged();
}

void PortalAppearance::checkCompositor() {
    bool compositing = m_wayland;
    // With a display the selection's owner decides; without one the value stays at m_wayland,
    // which is false outside Wayland.
    if (Display *display = m_x11 ? m_x11->display() : nullptr)
        compositing = XGetSelectionOwner(display, Atom(m_compositorSelection)) != None;
    if (compositing == m_look.compositing)
        return;
    m_look.compositing = compositing;
    emit lookChanged();
}
