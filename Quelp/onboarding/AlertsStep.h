#pragma once

#include "Quelp/onboarding/TourServices.h"
#include "WimbleCore/look/DesktopSettingsGuide.h"

#include <QWidget>

class QLabel;
class QPushButton;
class SettingsNote;
class QVBoxLayout;
class ToggleBlock;

// The tour's first step: the permission to show alerts, starting with the computer (stored
// only; the tour's finish applies it), watching the Claude and ChatGPT desktop apps, and the
// phone set-up, or a word that the phone app is coming. Every switch writes its setting at once.
class AlertsStep : public QWidget {
    Q_OBJECT
public:
    AlertsStep(const TourServices &services, bool playful, QWidget *parent = nullptr);

    // "Turn on alerts": asks the notification server again and, when alerts are switched off,
    // opens the desktop's notification settings for Quelp.
    void turnOnAlerts();

    QLabel *permissionText() const { return m_permissionText; }
    QPushButton *turnOnButton() const { return m_turnOn; }
    QWidget *onLabel() const { return m_on; }
    ToggleBlock *startAtLogin() const { return m_login; }
    ToggleBlock *desktopApps() const { return m_desktop; }
    ToggleBlock *phone() const { return m_phone; } // absent when the set-up is not offered
    QWidget *explainer() const { return m_explainer; }
    QWidget *phoneSetup() const { return m_phoneSetup; }
    QWidget *comingSoon() const { return m_comingSoon; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *permissionCard();
    QWidget *loginCard();
    QWidget *desktopCard();
    QWidget *phoneCard();
    void showPermission();
    void showExplainer();
    void showPhoneSetup();
    void colour();

    TourServices m_services;
    bool m_playful;
    DesktopSettingsGuide m_guide;
    bool m_showPhone = false;
    bool m_orange = false;
    QLabel *m_permissionText = nullptr;
    QVBoxLayout *m_notes = nullptr;
    SettingsNote *m_previews = nullptr;
    SettingsNote *m_sounds = nullptr;
    QPushButton *m_turnOn = nullptr;
    QWidget *m_on = nullptr;
    QLabel *m_onSymbol = nullptr;
    QLabel *m_onText = nullptr;
    ToggleBlock *m_login = nullptr;
    ToggleBlock *m_desktop = nullptr;
    QVBoxLayout *m_desktopColumn = nullptr;
    QWidget *m_explainer = nullptr;
    ToggleBlock *m_phone = nullptr;
    QVBoxLayout *m_phoneColumn = nullptr;
    QWidget *m_phoneSetup = nullptr;
    QWidget *m_comingSoon = nullptr;
};
