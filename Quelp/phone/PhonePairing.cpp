#include "Quelp/phone/PhonePairing.h"

#include "Quelp/phone/PhoneConnections.h"

PhonePairing::PhonePairing(RelayClient &client, const QUrl &relay, const PairingLink &link,
                           Timing timing, Events events, QObject *parent)
    : QObject(parent), client_(client), relay_(relay), link_(link), timing_(std::move(timing)),
      events_(std::move(events)) {
    sleep_.setSingleShot(true);
    sleep_.setInterval(timing_.pollInterval);
    connect(&sleep_, &QTimer::timeout, this, &PhonePairing::poll);
}

QString PhonePairing::noRelayText() {
    return QStringLiteral("Phone connection isn't switched on in this version of Quelp yet.");
}
QString PhonePairing::unreachableText() {
    return QStringLiteral(
        "Couldn't reach Quelp's phone service. Check your internet connection and try again.");
}
QString PhonePairing::relayErrorText(int status) {
    return QStringLiteral("Something went wrong (%1). Please try again in a minute.").arg(status);
}
QString PhonePairing::expiredText() {
    return QStringLiteral("The code expired. Click **Show the code** to try again.");
}

void PhonePairing::start() {
    call_ = client_.post(relay_, QStringLiteral("pairings"), RelayRequest::createPairing(link_),
                         [this](int status, const QJsonObject &) { registered(status); });
}

void PhonePairing::cancel() {
    cancelled_ = true;
    sleep_.stop();
    call_.abort();
}

void PhonePairing::registered(int status) {
    // A cancel while the code is being registered ends the task quietly.
    if (cancelled_)
        return;
    if (status != 200) {
        events_.failed(status == 0 ? unreachableText() : relayErrorText(status));
        return;
    }
    expires_ = timing_.now().addSecs(timing_.codeLife.count());
    events_.showingCode(link_, expires_);
    nextPass();
}

void PhonePairing::nextPass() {
    if (cancelled_)
        return;
    if (timing_.now() >= expires_) {
        events_.failed(expiredText()); // nothing goes to the relay for an expired code
        return;
    }
    sleep_.start();
}

void PhonePairing::poll() {
    if (cancelled_)
        return;
    call_ = client_.post(relay_, QStringLiteral("status"),
                         RelayRequest::simple(QStringLiteral("status"), link_, RelayRequest::now()),
                         [this](int status, const QJsonObject &json) { polled(status, json); });
}

void PhonePairing::polled(int status, const QJsonObject &json) {
    if (cancelled_)
        return;
    const QJsonValue registeredFlag = json.value(QStringLiteral("registered"));
    if (status == 200 && registeredFlag.isBool() && registeredFlag.toBool()) {
        events_.paired(phoneFrom(json));
        return;
    }
    nextPass();
}

PhoneRecord PhonePairing::phoneFrom(const QJsonObject &json) const {
    PhoneRecord phone{link_.pairingID, link_.secret, relay_, link_.macName, timing_.now(), {}, {}};
    const QJsonValue nameEnc = json.value(QStringLiteral("nameEnc"));
    if (nameEnc.isString()) {
        if (const auto bytes = RelayCrypto::open(nameEnc.toString(), link_.keys().encryption))
            phone.name = QString::fromUtf8(*bytes);
    }
    const QJsonValue prefsEnc = json.value(QStringLiteral("prefsEnc"));
    if (prefsEnc.isString())
        phone.prefs = PhoneConnections::openPrefs(prefsEnc.toString(), link_);
    return phone;
}
