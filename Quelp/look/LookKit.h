#pragma once

#include "Quelp/look/Look.h"

#include <QObject>
#include <QPointer>

class Prefs;
class DesktopAppearance;

// Publishes the one look value, derived from the settings (text size, high contrast, playful)
// and the desktop's own look, and keeps the accent colours' contrast switch in step with the
// stored setting. Every root observes it. Main thread only.
class LookKit : public QObject {
    Q_OBJECT
public:
    LookKit(Prefs &prefs, DesktopAppearance &desktop, QObject *parent = nullptr);
    // The one kit the composition root registered (SharedInstance<LookKit>).
    static LookKit &shared();

    Look look() const { return m_look; }
    Prefs &prefs() const { return m_prefs; }

signals:
    // After `look` changed; `previous` is the look before.
    void lookChanged(const Look &previous, const Look &current);

private:
    void update();

    Prefs &m_prefs;
    DesktopAppearance &m_desktop;
    Look m_look;
};
