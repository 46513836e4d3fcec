#pragma once

#include "Quelp/platform/appearance/DesktopAppearance.h"

#include <QDBusVariant>
#include <QTimer>

// The desktop's look from the settings portal (org.freedesktop.portal.Settings): the
// namespace org.freedesktop.appearance gives color-scheme, contrast and reduced-motion, and
// GNOME's org.gnome.desktop.interface enable-animations stands in where reduced-motion is not
// known. Whether a compositor runs comes from the X server (the _NET_WM_CM_Sn selection has an
// owner), checked every few seconds; under Wayland one always runs. Reads are asynchronous: the
// defaults hold until the portal answers, and stay when it never does.
class PortalAppearance : public DesktopAppearance {
    Q_OBJECT
public:
    explicit PortalAppearance(QObject *parent = nullptr);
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
    void checkCompositor();

    DesktopLook m_look;
    bool m_reducedMotionKnown = false; // the portal answered reduced-motion itself
    QTimer m_compositorCheck;
    void *m_display = nullptr; // Display*
    bool m_wayland = false;
};
