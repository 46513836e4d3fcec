/*
 * Answers whether to offer the phone set-up from values read afresh on each call, and makes
 * connect-phone views over the stored services.
 */
#include "Quelp/phone/views/PhoneViews.h"

#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/phone/views/ConnectPhoneView.h"
#include "Quelp/phone/views/PhoneSetup.h"

PhoneViews::PhoneViews(PhoneViewServices services) : m_services(std::move(services)) {}

bool PhoneViews::offered() const {
    // An unset callback counts as no value; `phones` has no such fallback and must be set.
    const auto store = m_services.appStoreURL ? m_services.appStoreURL() : std::nullopt;
    const auto team = m_services.teamID ? m_services.teamID() : std::nullopt;
    return PhoneSetup::offered(store, team, m_services.phones->hasPairedPhones());
}

ConnectPhoneView *PhoneViews::connectPhoneView(QWidget *parent) const {
    return new ConnectPhoneView(m_services, parent);
}
