#include "Quelp/platform/appearance/PortalAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <X11/Xlib.h>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNs = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceNs = QStringLiteral("org.gnome.desktop.interface");

// The portal's older Read wraps the value in a second variant.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalAppearance::PortalAppearance(QObject *parent) : DesktopAppearance(parent) {
    m_wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!m_wayland && !qEnvironmentVariableIsEmpty("DISPLAY"))
        m_display = XOpenDisplay(nullptr);
    checkCompositor();
    if (m_display) {
        connect(&m_compositorCheck, &QTimer::timeout, this, &PortalAppearance::checkCompositor);
        m_compositorCheck.start(5000);
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot's argument type must be known by name before the connection is checked.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(appearanceNs, QStringLiteral("color-scheme"));
    read(appearanceNs, QStringLiteral("contrast"));
    read(appearanceNs, QStringLiteral("reduced-motion"));
    read(gnomeInterfaceNs, QStringLiteral("enable-animations"));
}

PortalAppearance::~PortalAppearance() {
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

void PortalAppearance::read(const QString &nameSpace, const QString &key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << nameSpace << key;
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, nameSpace, key] {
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
    if (auto *display = static_cast<Display *>(m_display)) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
        const Atom selection = XInternAtom(display, name.constData(), False);
        compositing = XGetSelectionOwner(display, selection) != None;
    }
    if (compositing == m_look.compositing)
        return;
    m_look.compositing = compositing;
    emit lookChanged();
}
