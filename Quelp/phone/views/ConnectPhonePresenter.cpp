/*
 * Turns the phone service's state, the settings and the look into one comparable Model, with no
 * side effects. present makes a row for each paired phone and picks the pairing area. That area
 * depends on the pairing state, and in the idle and connected states also on whether a phone is
 * paired.
 */
#include "Quelp/phone/views/ConnectPhonePresenter.h"

#include "Quelp/phone/views/PhoneViewTexts.h"
#include "WimbleCore/base/ClockTime.h"

namespace ConnectPhonePresenter {

// The name is not trimmed, so one made only of spaces is shown as it stands.
QString displayName(const PhoneRecord &phone) {
    if (phone.name && !phone.name->isEmpty())
        return *phone.name;
    return PhoneViewTexts::defaultPhoneName();
}

// Converted to local time before the clock part is taken: an expiry at 10:15 UTC reads as 12:15
// where the clock is two hours ahead.
QString untilTime(const QDateTime &expires, const QLocale &locale) {
    return ClockTime::text(expires.toLocalTime().time(), locale);
}

namespace {

PairingArea gettingStarted(const Input &input) {
    PairingArea area;
    area.area = Area::gettingStarted;
    if (input.pairing.state == PairingState::Case::connected) {
        area.connectedLine = PhoneViewTexts::connectedLine(input.pairing.text, input.playful);
        area.frog = input.playful;
    }
    // One paired phone is enough to drop the first steps and the store row, even when the store
    // page is configured.
    const bool paired = !input.phones.isEmpty();
    area.intro = paired ? PhoneViewTexts::addAnotherPhone() : PhoneViewTexts::stepGetApp();
    area.firstSteps = !paired;
    area.appStoreRow = !paired && input.appStoreConfigured;
    return area;
}

PairingArea pairingArea(const Input &input, const QLocale &locale) {
    PairingArea area;
    switch (input.pairing.state) {
    case PairingState::Case::idle:
    case PairingState::Case::connected:
        return gettingStarted(input);
    case PairingState::Case::starting:
        area.area = Area::starting;
        return area;
    case PairingState::Case::showingCode:
        area.area = Area::showingCode;
        area.codeText = input.pairing.link.url();
        area.codeLife = PhoneViewTexts::codeLifeSentence(untilTime(input.pairing.expires, locale));
        return area;
    case PairingState::Case::failed:
        area.area = Area::failed;
        area.failure = input.pairing.text;
        return area;
    }
    // Reached only for a state value that no case above handles.
    return gettingStarted(input);
}

} // namespace

Model present(const Input &input, const QLocale &locale) {
    Model model;
    // Trimming serves the test alone; the sentence itself is passed on unchanged.
    if (!input.listProblem.trimmed().isEmpty())
        model.listProblem = input.listProblem;
    for (const PhoneRecord &phone : input.phones) {
        const QString name = displayName(phone);
        model.phones.append({phone.pairingID, name, PhoneViewTexts::removeAccessibleName(name)});
    }
    model.pairing = pairingArea(input, locale);
    model.phoneTest = !input.phones.isEmpty();
    model.legacyBlock = input.legacyOn;
    return model;
}

} // namespace ConnectPhonePresenter
