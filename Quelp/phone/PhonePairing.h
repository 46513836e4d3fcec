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
    bool isCancelled() const { return cancelled_; }
    const QUrl &relay() const { return relay_; }
    const PairingLink &link() const { return link_; }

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

    RelayClient &client_;
    QUrl relay_;
    PairingLink link_;
    Timing timing_;
    Events events_;
    QDateTime expires_;
    QTimer sleep_;
    RelayClient::Call call_;
    bool cancelled_ = false;
};
