#pragma once

#include "Quelp/phone/views/ConnectPhonePresenter.h"
#include "Quelp/phone/views/PhoneViewServices.h"

#include <QWidget>

class PhoneSetupView;
class PhoneTestCheck;
class QLabel;
class QVBoxLayout;

// The set-up of phone alerts through the relay: what the relay sees, the paired phones with
// Remove, the pairing area (the steps and "Show the code", the code while it waits for the phone,
// the connected line, or what went wrong), the phone test while a phone is paired, and, while the
// older ntfy alerts are switched on for testing, their set-up. Everything shown follows the phone
// service, the settings and the configuration; every button hands its work to the phone service,
// so closing the view changes nothing and a new one shows the same code again.
class ConnectPhoneView : public QWidget {
    Q_OBJECT
public:
    explicit ConnectPhoneView(PhoneViewServices services, QWidget *parent = nullptr);

    ConnectPhonePresenter::Model model() const { return m_model; }
    // The pieces as they are now, for tests; absent while not shown.
    QWidget *pairingArea() const { return m_area; }
    QLabel *listProblem() const { return m_listProblem; }
    PhoneTestCheck *phoneTest() const { return m_test; }
    PhoneSetupView *legacySetup() const { return m_legacySetup; }

protected:
    bool event(QEvent *event) override;

private:
    void redraw(bool force = false);
    void showListProblem();
    void showPhones();
    void showPairingArea();
    QWidget *gettingStarted(const ConnectPhonePresenter::PairingArea &area);
    QWidget *starting();
    QWidget *showingCode(const ConnectPhonePresenter::PairingArea &area);
    QWidget *failed(const ConnectPhonePresenter::PairingArea &area);
    void showLegacyBlock(bool shown);
    void removePhone(const QString &pairingID);
    void colourOrange(QLabel *label);

    PhoneViewServices m_services;
    ConnectPhonePresenter::Model m_model;
    bool m_drawn = false;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_listProblem = nullptr;
    QWidget *m_phoneList = nullptr;
    QWidget *m_areaSlot = nullptr;
    QWidget *m_area = nullptr;
    QWidget *m_testSlot = nullptr;
    PhoneTestCheck *m_test = nullptr;
    QWidget *m_legacy = nullptr;
    QLabel *m_legacyLine = nullptr;
    PhoneSetupView *m_legacySetup = nullptr;
};
