#pragma once

#include "WimbleCore/phone/PairingLink.h"
#include "WimbleCore/phone/PhoneAlert.h"
#include "WimbleCore/phone/PhonePrefs.h"
#include "WimbleCore/phone/RelayRequest.h"
#include "tests/support/LoopbackHttp.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <functional>

// A relay of the tests on loopback that speaks the relay protocol: it keeps the pairings and
// their signing keys, checks every request's keys, time stamp and signature (a failed check
// answers 401 and is listed in `rejections`), keeps what was sent to each phone, and answers
// 200, 404 or any status it is cued with.
class TestRelay : public QObject {
    Q_OBJECT
public:
    struct Pairing {
        QByteArray signingKey;
        bool registered = false;
        QString nameEnc, prefsEnc, apnsToken, apnsEnv;
    };
    struct Call {
        QString route;
        RelayRequest::Body body;
        int status = 0; // 0 while held without an answer
    };
    struct Delivery {
        QString route; // "send" or "test"
        QString pairingId;
        QString payload;
    };

    // The relay's address is this server's address plus `basePath` (e.g. "/relay").
    explicit TestRelay(const QString &basePath = QStringLiteral("/relay"),
                       QObject *parent = nullptr);

    QString url() const { return http_.base().chopped(1) + basePath_; }
    quint16 port() const { return http_.port(); }

    QList<Call> calls;
    QHash<QString, Pairing> pairings;
    QList<Delivery> deliveries;
    QStringList rejections;

    // Cues: statuses answered (once each, in order) before a route's own work; routes left
    // without an answer; a hook that runs before each answer.
    QHash<QString, QList<int>> cued;
    QSet<QString> held;
    std::function<void(const Call &)> onRequest;

    QList<Call> callsTo(const QString &route) const;
    // How far a time stamp may be from now.
    static constexpr qint64 allowedSkewSeconds = 300;

private:
    std::optional<LoopbackHttp::Response> handle(const LoopbackHttp::Request &request);
    LoopbackHttp::Response answer(const QString &route, const RelayRequest::Body &body);
    QString checkSigned(const QString &route, const RelayRequest::Body &body) const;
    static LoopbackHttp::Response json(int status, const QJsonObject &object = {});

    QString basePath_;
    LoopbackHttp http_;
};

// The phone app's side, as far as the tests need it: reads the pairing link, registers with the
// relay, uploads its preferences, and opens what the relay holds for it.
class SimulatedPhone {
public:
    explicit SimulatedPhone(const PairingLink &paired) : link(paired) {}

    int registerAs(const QString &phoneName, const QString &ts = RelayRequest::now());
    int uploadPrefs(const PhonePrefs &prefs);
    QList<PhoneAlert> opened(const TestRelay &relay) const;
    // The relay's status answer as the computer would see it for this phone (sealed name, prefs).
    PairingLink link;
};

// A blocking JSON POST for the tests; the status (0 for no answer).
int postJson(const QUrl &url, const QByteArray &body);
