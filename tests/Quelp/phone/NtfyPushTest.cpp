// The ntfy post against a loopback recorder, and the QR codes read back by zbarimg.
#include "Quelp/phone/NtfyPush.h"
#include "Quelp/phone/PhoneLinkQR.h"
#include "WimbleCore/phone/PairingLink.h"
#include "WimbleCore/phone/PhoneLink.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

struct Recorder {
    QList<LoopbackHttp::Request> requests;
    int status = 200;
    LoopbackHttp http{[this](const LoopbackHttp::Request &r) {
        requests.append(r);
        return std::optional<LoopbackHttp::Response>(
            LoopbackHttp::Response{status, R"({"id":"x"})"});
    }};
};

// Whether the last post() was reported as taken by the server.
bool lastSent = false;

std::optional<QString> post(NtfyPush &push, AlertKind kind,
                            const std::optional<QString> &click = {}) {
    std::optional<QString> outcome;
    bool reported = false;
    push.sendNtfy("Claude Code", "All done", kind, click, [&](const QString &text, bool sent) {
        outcome = text;
        lastSent = sent;
        reported = true;
    });
    TestEnv::waitFor([&] { return reported; }, 20000);
    return outcome;
}

TEST(NtfyPush, PostsOneJsonMessageToTheServerRoot) {
    Recorder recorder;
    QString topic = "  maple-otter-cozy-bread-0427\n";
    NtfyPush push(
        QUrl(recorder.http.base()), [&] { return topic; }, testNetwork().http());

    EXPECT_EQ(post(push, AlertKind::done, QString("https://claude.ai/chat/1")),
              "Sent to your phone and this computer.");
    EXPECT_TRUE(lastSent);
    ASSERT_EQ(recorder.requests.size(), 1);
    const LoopbackHttp::Request &request = recorder.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body, (QJsonObject{{"topic", "maple-otter-cozy-bread-0427"},
                                 {"title", "Claude Code"},
                                 {"message", "All done"},
                                 {"tags", QJsonArray{"white_check_mark"}},
                                 {"priority", 3},
                                 {"click", "https://claude.ai/chat/1"}}));

    post(push, AlertKind::needsYou, QString("http://claude.ai/"));
    post(push, AlertKind::needsYou, QString("HTTPS://claude.ai/"));
    for (int i : {1, 2}) {
        const QJsonObject needs = QJsonDocument::fromJson(recorder.requests[i].body).object();
        EXPECT_EQ(needs.value("tags").toArray(), QJsonArray{"raising_hand"});
        EXPECT_EQ(needs.value("priority").toInt(), 4);
        EXPECT_FALSE(needs.contains("click"));
    }

    recorder.status = 429;
    EXPECT_EQ(post(push, AlertKind::done),
              "Couldn't send to your phone right now (error 429). Try again in a minute.");
    EXPECT_FALSE(lastSent);

    topic = " \t\n";
    bool reported = false;
    push.sendNtfy("t", "b", AlertKind::done, std::nullopt,
                  [&](const QString &, bool) { reported = true; });
    TestEnv::waitFor([] { return false; }, 100);
    EXPECT_FALSE(reported);
    EXPECT_EQ(recorder.requests.size(), 4);
}

TEST(NtfyPush, NoServerMeansNoConnection) {
    NtfyPush push(
        QUrl(QString("http://127.0.0.1:%1/").arg(TestEnv::freePort())),
        [] { return QString("topic"); }, testNetwork().http());
    EXPECT_EQ(post(push, AlertKind::done),
              "Couldn't send to your phone. Check your internet connection.");
    EXPECT_FALSE(lastSent);
    EXPECT_EQ(NtfyPush::defaultServer(), QUrl(PhoneLink::ntfyServerURL() + "/"));
}

QString zbar(const QImage &image) {
    const QString path = QDir(TestEnv::home()).filePath("code.png");
    EXPECT_TRUE(image.save(path));
    const TestEnv::ProcessResult result =
        TestEnv::run("zbarimg", {"--raw", "-q", "-Sbinary", path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out);
}

TEST(PhoneLinkQR, CodesDecodeToTheExactText) {
    const PairingLink link =
        PairingLink::make(QUrl("https://relay.example.com/v1/"), "Ana’s Mac Café");
    const QImage code = PhoneLink::qrImage(link.url(), 6);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(zbar(code), link.url());
    const QString subscribe = PhoneLink::appLink(PhoneLink::newTopic());
    EXPECT_EQ(zbar(PhoneLink::qrImage(subscribe, 4)), subscribe);

    const QImage one = PhoneLink::qrImage(subscribe, 1), ten = PhoneLink::qrImage(subscribe, 10);
    EXPECT_EQ(ten.width(), 10 * one.width());
    EXPECT_EQ(one.width(), PhoneLink::qrModules(subscribe));
    EXPECT_TRUE(PhoneLink::qrImage(subscribe, 0).isNull());
    EXPECT_TRUE(PhoneLink::qrImage(QString(8000, 'x'), 1).isNull()) << "too long for any code";
}

} // namespace
