// Screenshots of every state of the phone set-up views at the three text sizes in both voices
// (and a few in the dark and high-contrast looks), for a person to look at (build/screenshots/).
#include "Quelp/phone/views/AnswerRow.h"
#include "Quelp/phone/views/ChannelNameBox.h"
#include "Quelp/phone/views/ConnectPhoneView.h"
#include "Quelp/phone/views/PhoneSetupView.h"
#include "Quelp/phone/views/PhoneTestCheck.h"
#include "Quelp/phone/views/TestAlertCheck.h"
#include "tests/Quelp/phone/views/PhoneViewRig.h"
#include "tests/support/FaultyDisk.h"

#include <QFontInfo>
#include <QPushButton>

namespace {

// Saves a picture of each phone set-up view in a chosen state for a person to judge. A test first
// brings the fixture's shared state (settings, phone connections, alerts, relay, clock) to the
// state it wants, then hands a builder to shootAll or shootLooks, which set the look and call
// shoot once per picture. Each picture gets a newly built view, so a state has to live in the
// fixture or be replayed on the view through `after`. The checks cover reaching the state and
// getting an image, not how it looks.
class ScreenshotTest : public PhoneViewTest {
protected:
    using Build = std::function<QWidget *()>;
    using After = std::function<void(QWidget *)>;

    // One screenshot per text size and voice; `after` acts on the shown view first.
    void shootAll(const QString &name, const Build &build, const After &after = {},
                  int width = 540) {
        // Two voices times three sizes makes six pictures a call. The settings change before
        // shoot, because the view is built inside it.
        for (const bool playful : {true, false}) {
            for (const qint64 size : {0, 1, 2}) {
                prefs().setPlayful(playful);
                prefs().setTextSize(size);
                shoot(name + QLatin1Char('-') + QLatin1String(sizeName(size)) +
                          (playful ? QStringLiteral("-playful") : QStringLiteral("-plain")),
                      build, after, width);
            }
        }
        // The loop ends on the plain voice at size 2, so this puts back the values that a
        // following shootLooks draws with.
        prefs().setPlayful(true);
        prefs().setTextSize(0);
    }
    // The same at the standard size in the dark look and under high contrast.
    void shootLooks(const QString &name, const Build &build, const After &after = {},
                    int width = 540) {
        // Voice and text size are not set here; "standard" in the names holds because size 0 is in
        // force when this is called.
        DesktopLook dark;
        dark.compositing = true;
        dark.dark = true;
        desktop.setLook(dark);
        shoot(name + QStringLiteral("-standard-dark"), build, after, width);
        // The dark look is dropped before high contrast goes on, so each picture shows one change
        // alone.
        desktop.setLook({});
        prefs().setHighContrast(true);
        shoot(name + QStringLiteral("-standard-high-contrast"), build, after, width);
        prefs().setHighContrast(false);
    }
    void shoot(const QString &name, const Build &build, const After &after, int width) {
        SCOPED_TRACE(name.toStdString());
        QWidget *made = nullptr;
        // Declared outside the block below so that the window outlives the switch of user and can
        // still be drawn afterwards.
        std::unique_ptr<WBRoot> window;
        {
            // Only while the view is made and laid out: the screenshot is saved as root.
            std::optional<AsNobody> nobody;
            if (asNobody)
                nobody.emplace();
            // The builder's result is also kept in `made`, since `after` acts on the view itself
            // while root returns the window around it.
            window = root([&] { return made = build(); }, width);
            if (after) {
                after(made);
                // An answer or click can change what the view shows, so it is laid out again at
                // the same width before the picture.
                layOut(window.get(), width);
            }
        }
        // An expectation rather than an assertion: one failed picture is reported under its traced
        // name and the rest are still taken.
        EXPECT_FALSE(screenshot(window.get(), name).isNull());
    }

    bool asNobody = false; // the views read the user's files as an ordinary user

    // services() is called at each build, not when the builder is made.
    Build connectView() {
        return [this] { return new ConnectPhoneView(services()); };
    }
    static void answerPhoneTest(QWidget *view, bool buzzed) {
        auto *check = view->findChild<PhoneTestCheck *>();
        ASSERT_NE(check, nullptr);
        click(buzzed ? check->answerRow()->yes() : check->answerRow()->no());
    }
    // Waits for a result of either kind; having one does not mean the test succeeded.
    void sendPhoneTest() {
        phones->sendTest([](bool) {});
        ASSERT_TRUE(TestEnv::waitFor([&] { return phones->lastTestResult().has_value(); }));
    }
};

TEST_F(ScreenshotTest, FontsResolve) {
    const QFontInfo info(QApplication::font());
    ASSERT_FALSE(info.family().isEmpty());
}

TEST_F(ScreenshotTest, ConnectPhoneIdle) {
    shootAll(QStringLiteral("ConnectPhoneView-idle"), connectView());
    shootLooks(QStringLiteral("ConnectPhoneView-idle"), connectView());
}

TEST_F(ScreenshotTest, ConnectPhoneStarting) {
    // The hold has to be in place before pairing starts, or the state could move on from
    // `starting` while the pictures are taken.
    relay.held.insert(QStringLiteral("pairings")); // the code stays on its way
    phones->startPairing();
    ASSERT_EQ(phones->pairing().state, PairingState::Case::starting);
    shootAll(QStringLiteral("ConnectPhoneView-starting"), connectView());
}

TEST_F(ScreenshotTest, ConnectPhoneShowingTheCode) {
    phones->startPairing();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return phones->pairing().state == PairingState::Case::showingCode; }));
    shootAll(QStringLiteral("ConnectPhoneView-code"), connectView());
    shootLooks(QStringLiteral("ConnectPhoneView-code"), connectView());
}

TEST_F(ScreenshotTest, ConnectPhoneJustConnected) {
    pair(QStringLiteral("Ada's iPhone"));
    shootAll(QStringLiteral("ConnectPhoneView-connected"), connectView());
    shootLooks(QStringLiteral("ConnectPhoneView-connected"), connectView());
}

TEST_F(ScreenshotTest, ConnectPhoneAfterATest) {
    pair(QStringLiteral("Ada's iPhone"));
    sendPhoneTest();
    shootAll(QStringLiteral("ConnectPhoneView-test-result"), connectView());
    shootAll(QStringLiteral("ConnectPhoneView-test-yes"), connectView(),
             [](QWidget *view) { answerPhoneTest(view, true); });
    shootAll(QStringLiteral("ConnectPhoneView-test-no"), connectView(),
             [](QWidget *view) { answerPhoneTest(view, false); });
    shootLooks(QStringLiteral("ConnectPhoneView-test-no"), connectView(),
               [](QWidget *view) { answerPhoneTest(view, false); });
}

TEST_F(ScreenshotTest, ConnectPhoneWithStoredPhones) {
    pair(QStringLiteral("Ada's iPhone"));
    pair(QStringLiteral("Work phone"));
    // A new object has only what was stored, so the phones are no longer shown as just connected
    // by this one.
    phones = std::make_unique<PhoneConnections>(phoneEnvironment()); // as at the next launch
    shootAll(QStringLiteral("ConnectPhoneView-stored-phones"), connectView());
}

TEST_F(ScreenshotTest, ConnectPhoneWithAnUnreadableList) {
    // Pairing comes first, while the list can still be written. Mode 0 then shuts out even the
    // file's owner, but not root, hence the ordinary user below.
    pair(QStringLiteral("Ada's iPhone"));
    ::chmod(QFile::encodeName(Keychain::localFilePath()).constData(), 0);
    handToNobody(TestEnv::home());
    asNobody = true;
    {
        // The list is read under the ordinary user here; `asNobody` makes shoot do the same when
        // it builds the views.
        AsNobody nobody;
        phones = std::make_unique<PhoneConnections>(phoneEnvironment()); // as at the next launch
    }
    shootAll(QStringLiteral("ConnectPhoneView-unreadable-list"), connectView());
    shootLooks(QStringLiteral("ConnectPhoneView-unreadable-list"), connectView());
}

TEST_F(ScreenshotTest, ConnectPhoneFailed) {
    phones->startPairing();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return phones->pairing().state == PairingState::Case::showingCode; }));
    // Moves the fixture's clock on by 901 seconds, 15 minutes and 1 second, once the code is
    // showing, so the failure arrives without a real wait.
    now = now.addSecs(901);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return phones->pairing().state == PairingState::Case::failed; }));
    shootAll(QStringLiteral("ConnectPhoneView-expired"), connectView());
}

TEST_F(ScreenshotTest, ConnectPhoneWithTheOlderSetUp) {
    alerts.settings->setValue(QStringLiteral("legacyNtfyPhoneAlerts"), true);
    prefs().setPhoneType(QStringLiteral("iphone"));
    shootAll(QStringLiteral("ConnectPhoneView-legacy-iphone"), connectView(), {}, 600);
}

TEST_F(ScreenshotTest, OlderSetUp) {
    // The outer optional says whether an answer is previewed, the inner one which: std::nullopt
    // previews nothing, while std::optional<bool>(false) previews "no". It is captured by copy
    // because the builder outlives this call.
    const auto setup = [this](std::optional<std::optional<bool>> preview) -> Build {
        return [this, preview] {
            return new PhoneSetupView(prefs(), *alerts.center, services().tools, preview);
        };
    };
    // Shot before any phone type is set; each later setting stays in force for the pictures after
    // it.
    shootAll(QStringLiteral("PhoneSetupView-choose"), setup(std::nullopt));
    prefs().setPhoneType(QStringLiteral("iphone"));
    shootAll(QStringLiteral("PhoneSetupView-iphone"), setup(std::nullopt));
    shootLooks(QStringLiteral("PhoneSetupView-iphone"), setup(std::nullopt));
    prefs().setPhoneType(QStringLiteral("android"));
    shootAll(QStringLiteral("PhoneSetupView-android"), setup(std::nullopt));
    // An old topic, and the fix-it panel for Android.
    prefs().setNtfyTopic(QStringLiteral("aiwimble-7fQ2xLp9Hk"));
    shootAll(QStringLiteral("PhoneSetupView-android-old-name-no"),
             setup(std::optional<bool>(false)));
    shootLooks(QStringLiteral("PhoneSetupView-android-old-name-no"),
               setup(std::optional<bool>(false)));
}

TEST_F(ScreenshotTest, TestAlertAfterAnOutcome) {
    alerts.legacyOn = true;
    prefs().setPhoneType(QStringLiteral("iphone"));
    alerts.center->sendTest();
    ASSERT_TRUE(TestEnv::waitFor([&] {
        // Compares the exact wording, so changing that message makes this wait time out.
        return alerts.center->lastPhoneResult() ==
               QStringLiteral("Sent to your phone and this computer.");
    }));
    // Returns the check itself with no view around it, which is what makes the static_casts below
    // valid.
    const Build check = [this] {
        return new TestAlertCheck(prefs(), *alerts.center, std::nullopt, false);
    };
    shootAll(QStringLiteral("TestAlertCheck-yes"), check,
             [](QWidget *view) { click(static_cast<TestAlertCheck *>(view)->answerRow()->yes()); });
    shootAll(QStringLiteral("TestAlertCheck-no"), check,
             [](QWidget *view) { click(static_cast<TestAlertCheck *>(view)->answerRow()->no()); });
}

TEST_F(ScreenshotTest, ChannelNameCopied) {
    shootAll(
        QStringLiteral("ChannelNameBox-copied"),
        [this] { return new ChannelNameBox(prefs(), services().tools); },
        [](QWidget *view) { click(static_cast<ChannelNameBox *>(view)->copyButton()); });
    // A long old name shrinks before it is cut.
    prefs().setNtfyTopic(QStringLiteral("aiwimble-7fQ2xLp9HkWq3ZrT8mNc4bVd6sYe1uJo"));
    // 420 instead of the usual 540 leaves the long name less room.
    shootAll(
        QStringLiteral("ChannelNameBox-long-old-name"),
        [this] { return new ChannelNameBox(prefs(), services().tools); }, {}, 420);
}

} // namespace
