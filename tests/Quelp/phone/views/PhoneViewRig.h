#pragma once

// What the phone view tests share: the settings, the look kit and the real alert centre over
// stand-ins (AlertCenterRig), the real phone service over the test relay, a clock of the test
// for one-shot timers, roots laid out offscreen and screenshots into the build folder.
#include "Quelp/look/LookKit.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/phone/NtfyPush.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/phone/views/PhoneViewServices.h"
#include "Quelp/platform/appearance/FakeAppearance.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/AppPaths.h"
#include "tests/Quelp/phone/TestRelay.h"
#include "tests/support/AlertCenterRig.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// One-shot timers on a clock the test moves: each job runs once the clock reaches its time,
// unless its context object has gone.
class TestClock {
public:
    void later(int ms, QObject *context, std::function<void()> work) {
        m_jobs.append({m_now + ms, QPointer<QObject>(context), std::move(work)});
    }
    void advance(qint64 ms) {
        const qint64 until = m_now + ms;
        for (;;) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < m_jobs.size(); ++i)
                if (m_jobs[i].due <= until && (next < 0 || m_jobs[i].due < m_jobs[next].due))
                    next = i;
            if (next < 0)
                break;
            const Job job = m_jobs.takeAt(next);
            m_now = job.due;
            if (job.context)
                job.work();
        }
        m_now = until;
    }
    qsizetype pending() const { return m_jobs.size(); }

private:
    struct Job {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    qint64 m_now = 0;
    QList<Job> m_jobs;
};

// An ntfy server of the tests: answers every publish with `status` and keeps the bodies.
class TestNtfy {
public:
    TestNtfy()
        : http([this](
                   const LoopbackHttp::Request &request) -> std::optional<LoopbackHttp::Response> {
              bodies.append(request.body);
              return LoopbackHttp::Response{status, QByteArrayLiteral("{}")};
          }) {}
    QUrl url() const { return QUrl(http.base()); }
    int status = 200;
    QList<QByteArray> bodies;
    LoopbackHttp http;
};

class PhoneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        AppPaths::support(); // the secrets file's folder, as start-up makes it
        alerts.now = clock();
        alerts.buildAlertCenter();
        prefs().setNtfyTopic(QStringLiteral("maple-otter-cozy-bread-0427"));
        kit = std::make_unique<LookKit>(prefs(), desktop);
        phones = std::make_unique<PhoneConnections>(phoneEnvironment());
        ntfyPush = std::make_unique<NtfyPush>(
            ntfy.url(), [this] { return prefs().ntfyTopic(); }, testNetwork().http());
        alerts.phoneDelivery = phones.get();
        alerts.legacyPush = ntfyPush.get();
        alerts.buildCenter();
    }

    static QDateTime clock() {
        return QDateTime::fromString(QStringLiteral("2026-03-02T12:00:00Z"), Qt::ISODate);
    }

    PhoneConnections::Environment phoneEnvironment() {
        PhoneConnections::Environment env;
        env.http = &testNetwork().http();
        env.store = PhoneConnections::secretStore();
        env.relayURL = [this] { return relayURL; };
        env.macName = [] { return QStringLiteral("Test Computer"); };
        env.playful = [this] { return prefs().playful(); };
        env.switchPhoneAlertsOn = [this] { prefs().setPhoneAlerts(true); };
        env.now = [this] { return now; };
        env.pollInterval = std::chrono::milliseconds(20);
        return env;
    }

    Prefs &prefs() { return *alerts.prefs; }

    PhoneViewServices services() {
        PhoneViewServices s;
        s.phones = phones.get();
        s.prefs = &prefs();
        s.alerts = alerts.center.get();
        s.appStoreURL = [this] { return appStoreURL; };
        s.teamID = [this] { return teamID; };
        s.listProblem = [] { return Keychain::fileProblem(); }; // as the composition root
        s.mascot = MascotPicture::stillFrog();
        s.tools.copy = [this](const QString &text) { copies.append(text); };
        s.tools.later = [this](int ms, QObject *context, std::function<void()> work) {
            timers.later(ms, context, std::move(work));
        };
        s.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        return s;
    }

    // A shown root around what `build` makes, padded as a window would hold it, laid out at
    // `width` and the height its content needs there.
    std::unique_ptr<WBRoot> root(std::function<QWidget *()> build, int width = 520);
    static void layOut(QWidget *widget, int width);

    // Pairs a phone through the whole road: the code, the simulated phone's registration, the
    // service's poll.
    SimulatedPhone pair(const QString &name);

    FakeAppearance desktop;
    AlertCenterRig alerts;
    std::unique_ptr<LookKit> kit;
    TestRelay relay;
    TestNtfy ntfy;
    std::optional<QString> relayURL = relay.url();
    std::optional<QString> appStoreURL = QStringLiteral("https://apps.apple.com/app/quelp/id1");
    std::optional<QString> teamID;
    QDateTime now = clock();
    std::unique_ptr<PhoneConnections> phones;
    std::unique_ptr<NtfyPush> ntfyPush;
    QStringList copies;
    TestClock timers;
};

// A PNG of a widget in the build folder's screenshots/, named after the view and its state.
QImage screenshot(QWidget *widget, const QString &name);
// The texts of a QR code in an image, read back by zbarimg.
QStringList decodeQr(const QImage &image);
// Every label's text inside a widget, in order, as shown (visible ones only).
QStringList shownTexts(const QWidget *widget);
bool showsText(const QWidget *widget, const QString &text);
// The visible button with that text, or nullptr.
class QAbstractButton;
QAbstractButton *buttonNamed(const QWidget *widget, const QString &text);
// Clicks a button and lets the event loop run the work it started.
void click(QAbstractButton *button);

inline const char *sizeName(qint64 textSize) {
    return textSize == 0 ? "standard" : textSize == 1 ? "large" : "extra-large";
}
