#pragma once

#include "Quelp/phone/RelayClient.h"
#include "WimbleCore/phone/PhoneRecord.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// One pairing task: registers a new code with the relay, keeps it valid for its life and asks
// the relay every poll interval whether the phone app has read it. Cancelled cooperatively;
// once cancelled it reports nothing more. The phone service owns it and applies what it reports.
class PhonePairing : public QObject {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds pollInterval{2000};
        std::chrono::seconds codeLife{900};
        std::function<QDateTime()> now;
    };
    struct Events {
        std::function<void(const PairingLink &link, const QDateTime &expires)> showingCode;
        std::function<void(const QString &text)> failed;
        std::function<void(const PhoneRecord &phone)> paired;
    };

    PhonePairing(RelayClient &client, const QUrl &relay, const PairingLink &link, Timing timing,
                 Events events, QObject *parent = nullptr);

    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    const QUrl &relay() const { return m_relay; }
    const PairingLink &link() const { return m_link; }

    static QString noRelayText();
    static QString unreachableText();
    static QString relayErrorText(int status);
    static QString expiredText();

private:
    void registered(int status);
    void nextPass();
    void poll();
    void polled(int status, const QJsonObject &json);
    PhoneRecord phoneFrom(const QJsonObject &json) const;

    RelayClient &m_client;
    QUrl m_relay;
    PairingLink m_link;
    Timing m_timing;
    Events m_events;
    QDateTime m_expires;
    QTimer m_sleep;
    RelayClient::Call m_call;
    bool m_cancelled = false;
};
