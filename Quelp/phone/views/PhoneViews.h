#pragma once

#include "Quelp/phone/views/PhoneViewServices.h"

class ConnectPhoneView;
class QWidget;

// The phone set-up views as the windows get them: the composition root builds this once over
// the services, and the settings window's Alerts page and the tour's alerts step ask it whether
// to offer the phone set-up and for a connect-phone view to embed.
class PhoneViews {
public:
    explicit PhoneViews(PhoneViewServices services);

    // PhoneSetup::offered over the configuration, the build's signing team and the paired phones.
    bool offered() const;
    // A new connect-phone view; it belongs to `parent`.
    ConnectPhoneView *connectPhoneView(QWidget *parent = nullptr) const;
    const PhoneViewServices &services() const { return m_services; }

private:
    PhoneViewServices m_services;
};
