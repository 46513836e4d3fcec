/*
 * Records what the alert centre sends to the phone, usage meter, terminal focuser and legacy push,
 * and answers it with values a test has set. The fixture hands these fakes to the rig, builds the
 * centre and captures the program's log lines. A test sets flags on the fakes, feeds in events
 * through stop(), notification() or browser(), moves the clock with advance(), and then reads the
 * fakes' lists or alertLines(). The fakes are members of the fixture, so their state starts afresh
 * with each test.
 */
#pragma once

// The alert centre built over stand-ins (AlertCenterRig: a recording notifier and sound output,
// a fixed idle time and front application, its own mood centre, settings in a temporary file, a
// clock the test moves), and fakes of the phone, usage meter, focuser and legacy push.
#include "Quelp/alerts/AlertSounds.h"
#include "Quelp/alerts/LegacyPush.h"
#include "Quelp/alerts/PhoneDelivery.h"
#include "Quelp/alerts/SourceFocus.h"
#include "Quelp/settings/PairedPhones.h"
#include "Quelp/usage/UsageRecording.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/AlertCenterRig.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QJsonDocument>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

// One object plays both roles: SetUp() passes it as the delivery and as the list of paired phones,
// so the single `paired` flag keeps the two answers in step.
struct FakePhone : PhoneDelivery, PairedPhones {
    struct Sent {
        PhoneAlert alert;
        std::optional<PhoneAlert> twin;
        bool test;
    };
    // Records the alert and answers 1, 0 before returning, whatever `paired` and `failing` say;
    // those two flags affect sendTest() only.
    void send(const PhoneAlert &alert, const std::optional<PhoneAlert> &twin, bool test,
              std::function<void(int, int)> done) override {
        sent.append({alert, twin, test});
        if (done)
            done(1, 0);
    }
    // `result` is set before `done` runs, so a callback that asks for lastTestResult() gets the
    // text of this test. Without a paired phone the answer is false and the text asks to connect
    // one, even if `failing` is set.
    void sendTest(std::function<void(bool reached)> done) override {
        ++tests;
        result = paired ? QStringLiteral("Sent to your phone.")
                        : QStringLiteral("Connect your phone first.");
        const bool reached = paired && !failing;
        if (!reached && paired)
            result = QStringLiteral("Couldn't send to your phone just now. Check your internet "
                                    "connection and try again.");
        // The outcome is fixed now: changing `failing` before calling `later` does not alter the
        // answer, and `result` already holds the final text while the answer is pending.
        if (answerLater)
            later = [done, reached] { done(reached); };
        else
            done(reached);
    }
    bool hasPairedPhones() const override { return paired; }
    bool hasPairedPhone() const override { return paired; }
    std::optional<QString> lastTestResult() const override { return result; }

    QList<Sent> sent;
    int tests = 0;
    bool paired = false;
    bool failing = false;     // the relay does not reach the phone
    bool answerLater = false; // the answer waits for `later()`
    // Empty until a sendTest() with `answerLater` set; a further one replaces the pending answer.
    std::function<void()> later;
    std::optional<QString> result;
};

struct FakeUsage : UsageRecording {
    void recordMessage(UsageServiceID service, const QDateTime &at) override {
        messages.append({service, at});
    }
    void recordLimitHit(UsageServiceID service, LimitScope scope, const QDateTime &) override {
        limits.append({service, scope});
    }
    // A service without a prepared snapshot gets a default one, and the service asked for is
    // written in either way, so a test need not fill that field.
    UsageSnapshot snapshot(UsageServiceID service) const override {
        UsageSnapshot s = snapshots.value(int(service));
        s.service = service;
        return s;
    }
    // Uses the machine's time zone, as the fixture's clock does: its starting time reads "12:00"
    // anywhere.
    QString timeText(const QDateTime &at) const override {
        return at.toLocalTime().time().toString(QStringLiteral("HH:mm"));
    }
    std::optional<std::pair<UsageServiceID, LearnedLimit>> headline() const override {
        return head;
    }
    QVector<UsageServiceID> activeServices() const override { return active; }

    QList<std::pair<UsageServiceID, QDateTime>> messages;
    QList<std::pair<UsageServiceID, LimitScope>> limits;
    QHash<int, UsageSnapshot> snapshots;
    std::optional<std::pair<UsageServiceID, LearnedLimit>> head;
    QVector<UsageServiceID> active;
};

struct FakeFocus : SourceFocus {
    // Gives the same target for any process and terminal; unless a test sets one, no terminal is
    // found.
    std::optional<TerminalTarget> terminalTarget(qint32, const QString &) override {
        return target;
    }
    void focus(const QVariantMap &focus) override { focused.append(focus); }
    std::optional<TerminalTarget> target;
    QList<QVariantMap> focused;
};

struct FakeLegacy : LegacyPush {
    // The attempt is recorded before the outcome is chosen, so a failing push still shows up in
    // `sent`. The report, if there is one, is made before the call returns.
    void sendNtfy(const QString &title, const QString &, AlertKind,
                  const std::optional<QString> &click,
                  std::function<void(const QString &, bool)> report) override {
        sent.append({title, click});
        if (!report)
            return;
        if (failing)
            report(QStringLiteral("Couldn't send to your phone. Check your internet connection."),
                   false);
        else
            report(QStringLiteral("Sent to your phone and this computer."), true);
    }
    bool failing = false; // the push server cannot be reached
    QList<std::pair<QString, std::optional<QString>>> sent;
};

class AlertCenterTest : public ::testing::Test, protected AlertCenterRig {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        // A Friday at noon, local time: outside the default quiet hours.
        now = QDateTime(QDate(2025, 1, 31), QTime(12, 0), Qt::LocalTime);
        standardSampleMs = 0;
        // The rig's pointers are filled in before buildAlertCenter(), which builds the centre over
        // them.
        usageRecording = &usage;
        phoneDelivery = &phone;
        sourceFocus = &focus;
        legacyPush = &legacy;
        buildAlertCenter();
        prefs->setPairedPhones(&phone);
        Log::setSink([this](const QString &line) { lines.append(line); });
        AlertSounds::setResourceFolder({});
        AlertCenter::setPictureFolder({});
    }
    // The sink captures `this` and is set through a static call, so it must be cleared before the
    // fixture goes, or a later log line would reach a destroyed object.
    void TearDown() override { Log::setSink({}); }

    // Moves only the fixture's `now`, in whole milliseconds: 0.25 adds 250. Real timers run no
    // sooner for it.
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }

    // Malformed text yields an empty object, not a failure, so a typo in a payload silently tests
    // the empty payload.
    static QJsonObject json(const char *text) {
        return QJsonDocument::fromJson(QByteArray(text)).object();
    }
    void stop(const QJsonObject &payload = json(R"({"session_id":"s1","cwd":"/w/app"})")) {
        claudeCode(AlertKind::done, payload);
    }
    void notification(const QJsonObject &payload) { claudeCode(AlertKind::needsYou, payload); }
    void browser(const QJsonObject &event) { center->handleBrowser(BrowserEvent::fromJson(event)); }
    QStringList alertLines() const { return lines.filter(QStringLiteral("Quelp: alert source=")); }

    FakePhone phone;
    FakeUsage usage;
    FakeFocus focus;
    FakeLegacy legacy;
    QStringList lines;
};
