// The whole road: a Claude Code Stop posted to a running quelp with a paired test phone reaches
// the test relay sealed and signed, and the simulated phone opens it to the alert's words.
#include "Quelp/settings/Keychain.h"
#include "WimbleCore/alerts/AlertPolicy.h"
#include "WimbleCore/phone/PhoneRecord.h"
#include "tests/Quelp/phone/TestRelay.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Blocks until the hook's reply is in or ten seconds have passed, then gives its HTTP status. A
// refused connection or a timeout leaves no status attribute, and an invalid QVariant turns into
// 0, so the caller's comparison with 200 fails.
int postStop(const QByteArray &payload) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl("http://127.0.0.1:51789/claude-code/stop"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-Quelp", "1");
    QNetworkReply *reply = network.post(request, payload);
    TestEnv::waitFor([reply] { return reply->isFinished(); }, 10000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

TEST(PhoneAlertEndToEnd, AStopReachesThePairedPhoneSealed) {
    ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
    TestRelay relay;
    const PairingLink link = PairingLink::make(QUrl(relay.url()), "Test Mac");
    // The pairing is entered at the relay by hand as already registered, so no pairing exchange is
    // needed. The relay gets the signing key alone; the secret stays in the link and the phone
    // record.
    TestRelay::Pairing known;
    known.signingKey = link.keys().signing;
    known.registered = true;
    relay.pairings.insert(link.pairingID, known);
    const PhoneRecord phone{link.pairingID,
                            link.secret,
                            link.relay,
                            link.macName,
                            QDateTime::currentDateTimeUtc(),
                            QString("Test phone"),
                            std::nullopt};
    Keychain::setCodable("phones", PhoneRecord::listToJson({phone}));
    {
        // The list above and these settings have to be on disk before the process starts, since it
        // takes them from there. The block ends the life of the QSettings object, whose destructor
        // writes out pending values; without it the launch could read an older file.
        QSettings settings(TestEnv::home() + "/.config/Quelp/Quelp.ini", QSettings::IniFormat);
        settings.setValue("phoneAlerts", true);
        settings.setValue("awayOnly", false);
        settings.setValue("onboardingDone", true);
    }

    RunningQuelp quelp;
    ASSERT_TRUE(quelp.waitForText("Quelp: started", 20000)) << quelp.err().toStdString();
    // The launch refresh asks the relay about the phone first.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !relay.callsTo("status").isEmpty(); }, 10000))
        << quelp.err().toStdString();

    EXPECT_EQ(postStop(R"({"session_id":"s-1","cwd":"/work/frogpond","hook_event_name":"Stop"})"),
              200);
    // A 200 from the hook does not show that the alert has reached the relay, so the delivery is
    // awaited on its own.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !relay.deliveries.isEmpty(); }, 15000))
        << quelp.err().toStdString();
    quelp.kill();

    EXPECT_EQ(relay.deliveries[0].route, "send");
    const QList<PhoneAlert> opened = SimulatedPhone(link).opened(relay);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].title, AlertPolicy::title(AlertSource::claudeCode, AlertKind::done, true));
    // The last folder of cwd names the work: /work/frogpond gives frogpond in the opened body. The
    // same word is then looked for in the raw payload, where it must be missing.
    EXPECT_TRUE(opened[0].body.contains("frogpond")) << opened[0].body.toStdString();
    EXPECT_EQ(opened[0].source, "claude_code");
    EXPECT_EQ(opened[0].kind, "done");
    EXPECT_FALSE(relay.deliveries[0].payload.contains("frogpond")) << "sealed, not in the clear";
    EXPECT_TRUE(relay.rejections.isEmpty()) << relay.rejections.join("; ").toStdString();
}

} // namespace
