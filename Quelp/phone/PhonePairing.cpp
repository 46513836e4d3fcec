/*
 * Runs one pairing attempt as a chain of callbacks: start posts the code, registered sets its
 * expiry and announces it, then nextPass, the sleep timer, poll and polled follow each other in a
 * loop. The loop ends when the relay reports the phone as registered, when the code expires or
 * when cancel is called. Each step checks m_cancelled first, because an answer can still arrive
 * after a cancel.
 */
#include "Quelp/phone/PhonePairing.h"

#include "Quelp/phone/PhoneConnections.h"

PhonePairing::PhonePairing(RelayClient &client, const QUrl &relay, const PairingLink &link,
                           Timing timing, Events events, QObject *parent)
    : QObject(parent), m_client(client), m_relay(relay), m_link(link), m_timing(std::move(timing)),
      m_events(std::move(events)) {
    // Single shot: the next wait starts only after the previous answer, so status requests do not
    // overlap. With a 2 s interval and an answer that takes 3 s, requests go out 5 s apart.
    m_sleep.setSingleShot(true);
    m_sleep.setInterval(m_timing.pollInterval);
    connect(&m_sleep, &QTimer::timeout, this, &PhonePairing::poll);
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
    m_call = m_client.post(m_relay, QStringLiteral("pairings"), RelayRequest::createPairing(m_link),
                           [this](int status, const QJsonObject &) { registered(status); });
}

void PhonePairing::cancel() {
    // Must be set before the abort, which answers with status 0 at once; registered would
    // otherwise report the relay as unreachable.
    m_cancelled = true;
    m_sleep.stop();
    m_call.abort();
}

void PhonePairing::registered(int status) {
    // A cancel while the code is being registered ends the task quietly.
    if (m_cancelled)
        return;
    if (status != 200) {
        m_events.failed(status == 0 ? unreachableText() : relayErrorText(status));
        return;
    }
    // The code's life counts from the relay's acceptance, not from start: accepted at 12:00:00
    // with 900 s, it expires at 12:15:00.
    m_expires = m_timing.now().addSecs(m_timing.codeLife.count());
    m_events.showingCode(m_link, m_expires);
    nextPass();
}

void PhonePairing::nextPass() {
    if (m_cancelled)
        return;
    if (m_timing.now() >= m_expires) {
        m_events.failed(expiredText()); // nothing goes to the relay for an expired code
        return;
    }
    m_sleep.start();
}

void PhonePairing::poll() {
    if (m_cancelled)
        return;
    m_call =
        m_client.post(m_relay, QStringLiteral("status"),
                      RelayRequest::simple(QStringLiteral("status"), m_link, RelayRequest::now()),
                      [this](int status, const QJsonObject &json) { polled(status, json); });
}

void PhonePairing::polled(int status, const QJsonObject &json) {
    if (m_cancelled)
        return;
    const QJsonValue registeredFlag = json.value(QStringLiteral("registered"));
    // Checked before the expiry, so a phone that registered in time still pairs when the answer
    // comes late.
    if (status == 200 && registeredFlag.isBool() && registeredFlag.toBool()) {
        m_events.paired(phoneFrom(json));
        return;
    }
    // A failed request or an error status is not reported here; it just leads to another pass
    // until the code expires.
    nextPass();
}

// Name and preferences are extras: if either is missing or cannot be opened, the phone is still
// paired, without it.
PhoneRecord PhonePairing::phoneFrom(const QJsonObject &json) const {
    PhoneRecord phone{
        m_link.pairingID, m_link.secret, m_relay, m_link.macName, m_timing.now(), {}, {}};
    const QJsonValue nameEnc = json.value(QStringLiteral("nameEnc"));
    if (nameEnc.isString()) {
        if (const auto bytes = RelayCrypto::open(nameEnc.toString(), m_link.keys().encryption))
            phone.name = QString::fromUtf8(*bytes);
    }
    const QJsonValue prefsEnc = json.value(QStringLiteral("prefsEnc"));
    if (prefsEnc.isString())
        phone.prefs = PhoneConnections::openPrefs(prefsEnc.toString(), m_link);
    return phone;
}
