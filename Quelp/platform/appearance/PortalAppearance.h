#pragma once

#include "Quelp/platform/appearance/DesktopAppearance.h"

#include <QDBusVariant>
#include <memory>

// The desktop's look from the settings portal (org.freedesktop.portal.Settings): the
// namespace org.freedesktop.appearance gives color-scheme, contrast and reduced-motion, and
// GNOME's org.gnome.desktop.interface enable-animations stands in where reduced-motion is not
// known. Whether a compositor runs comes from the X server (the _NET_WM_CM_Sn selection has an
// owner), followed through the XFixes extension's selection events, so nothing is asked while
// nothing changes; under Wayland one always runs. Reads are asynchronous: the defaults hold
// until the portal answers, and stay when it never does.
class X11Connection;

class PortalAppearance : public DesktopAppearance {
    Q_OBJECT
public:
    // Over the program's X connection, which outlives it; without one, over a connection of
    // its own.
    explicit PortalAppearance(X11Connection *connection = nullptr, QObject *parent = nullptr);
    ~PortalAppearance() override;

    DesktopLook look() const override { return m_look; }

    // The pieces, for tests: one portal value applied to a look (unknown keys change nothing).
    static DesktopLook applied(DesktopLook look, const QString &nameSpace, const QString &key,
                               const QVariant &value);

private slots:
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &nameSpace, const QString &key);
    void apply(const QString &nameSpace, const QString &key, const QVariant &value);
    void followCompositor();
    void checkCompositor();

    DesktopLook m_look;
    bool m_reducedMotionKnown = false; // the portal answered reduced-motion itself
    std::unique_ptr<X11Connection> m_ownConnection;
    X11Connection *m_x11 = nullptr;
    unsigned long m_compositorSelection = 0; // the _NET_WM_CM_Sn atom
    int m_eventHandler = 0;
    bool m_wayland = false;
};
