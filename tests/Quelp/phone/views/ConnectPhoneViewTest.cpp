// The connect-phone view on screen over the real phone service and the test relay: the whole
// pairing road (the code read back from the screen, the phone's registration, the test, the
// removal), cancelling, failures, and what shows with and without phones and configuration.
#include "Quelp/phone/views/ConnectPhoneView.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/phone/views/MascotPicture.h"
#include "Quelp/phone/views/PhoneSetupView.h"
#include "Quelp/phone/views/PhoneTestCheck.h"
#include "Quelp/phone/views/QrTile.h"
#include "Quelp/phone/views/Spinner.h"
#include "Quelp/settings/Keychain.h"
#include "WimbleCore/base/Log.h"
#include "tests/Quelp/phone/views/PhoneViewRig.h"
#include "tests/support/FaultyDisk.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// The tests of the idle page compare these texts whole and in order. Later tests use step1 as the
// mark of a page without phones: it is gone while a code is up or a phone is listed.
const QString privacy = QStringLiteral(
    "With phone alerts on, each alert travels through our relay to reach your phone, scrambled so "
    "no one else can read it, not even us. Everything else about your chats stays on your "
    "computer.");
const QString step1 =
    QStringLiteral("1. On your iPhone, get the free Quelp app from the App Store.");
const QString step2 = QStringLiteral("2. Open it and tap Connect to my Mac.");
const QString step3 = QStringLiteral("3. Click Show the code below and point your phone at it.");
const QString android = QStringLiteral("Android app coming soon.");

// Each view is built over the service held in `phones`, and the pairing state lives in that
// service, so a test can close the view and open another without losing it. Tests that replace the
// service do so before show(), so that the new view works with the new one.
class ConnectPhoneViewTest : public PhoneViewTest {
protected:
    ConnectPhoneView *show() {
        window = root([this] {
            view = new ConnectPhoneView(services());
            return view;
        });
        return view;
    }
    QList<QrTile *> codes() const {
        QList<QrTile *> shown;
        for (QrTile *tile : view->findChildren<QrTile *>())
            if (tile->isVisibleTo(view))
                shown.append(tile);
        return shown;
    }
    QAbstractButton *button(const QString &text) const { return buttonNamed(view, text); }
    bool shows(const QString &text) const { return showsText(view, text); }
    bool waitForText(const QString &text) {
        return TestEnv::waitFor([&] { return shows(text); });
    }
    // The end of the code's life comes from the service and is put in local time, so the sentence
    // holds in any time zone. The British short form counts 24 hours: 15:05, not 3:05 PM.
    QString codeLife() const {
        return QStringLiteral("This code works once, for 15 minutes (until ") +
               QLocale(QLocale::English, QLocale::UnitedKingdom)
                   .toString(phones->pairing().expires.toLocalTime().time(), QLocale::ShortFormat) +
               QStringLiteral("). Keep it to yourself.");
    }

    ConnectPhoneView *view = nullptr;
    std::unique_ptr<WBRoot> window;
};

TEST_F(ConnectPhoneViewTest, NoPhoneIdleShowsTheStepsWithTheStoreCode) {
    show();
    const QStringList texts = shownTexts(view);
    // Equal lists mean the same texts in the same order and no further text on the page.
    const QStringList expected = {
        privacy, step1, QStringLiteral("Point your iPhone's camera here to find it."),
        step2,   step3, android};
    EXPECT_EQ(texts, expected) << texts.join('|').toStdString();
    QAbstractButton *showCode = button(QStringLiteral("Show the code"));
    ASSERT_NE(showCode, nullptr);
    EXPECT_EQ(showCode->accessibleDescription(),
              QStringLiteral("Shows a code for the Quelp iPhone app to scan"));
    EXPECT_GE(showCode->width(), 160);
    EXPECT_EQ(view->phoneTest(), nullptr);
    EXPECT_EQ(view->legacySetup(), nullptr);
    EXPECT_EQ(button(QStringLiteral("Remove")), nullptr);

    ASSERT_EQ(codes().size(), 1);
    EXPECT_EQ(codes()[0]->accessibleName(),
              QStringLiteral("Code for your iPhone camera that opens the Quelp app in the App "
                             "Store"));
    // Read back from the picture of the whole window, as a camera would see it; the one-element
    // list also rules out a second readable code.
    EXPECT_EQ(decodeQr(screenshot(window.get(), QStringLiteral("ConnectPhoneView-read-store"))),
              QStringList{*appStoreURL});
}

TEST_F(ConnectPhoneViewTest, WithoutAStorePageTheStepsStandAlone) {
    // Cleared before show(). The line about pointing the camera goes along with the code, so no
    // text refers to a picture that isn't there.
    appStoreURL.reset();
    show();
    EXPECT_EQ(shownTexts(view), (QStringList{privacy, step1, step2, step3, android}));
    EXPECT_TRUE(codes().isEmpty());
}

// The whole road on screen: a code, read back from a screenshot to the exact pairing link; the
// simulated phone registers; the test reaches the relay; Remove unpairs there.
TEST_F(ConnectPhoneViewTest, PairingTestingAndRemovingAPhoneOnScreen) {
    show();
    bool startingShown = false;
    // The hook runs while the relay has the request and has not answered, so it catches the page
    // in the middle of the wait. The check right after the click sees an earlier moment, before
    // the request is served.
    relay.onRequest = [&](const TestRelay::Call &call) {
        if (call.route == QLatin1String("pairings"))
            startingShown = shows(QStringLiteral("Getting a code ready\u2026"));
    };
    click(button(QStringLiteral("Show the code")));
    EXPECT_TRUE(shows(QStringLiteral("Getting a code ready\u2026")));
    ASSERT_TRUE(waitForText(QStringLiteral("Waiting for your phone\u2026")));
    EXPECT_TRUE(startingShown);
    layOut(window.get(), 520);

    const QString link = phones->pairing().link.url();
    ASSERT_FALSE(link.isEmpty());
    ASSERT_EQ(codes().size(), 1);
    EXPECT_EQ(codes()[0]->accessibleName(),
              QStringLiteral("Connection code. In the Quelp iPhone app, tap Connect to my Mac and "
                             "point the camera here."));
    EXPECT_EQ(codes()[0]->codeRect().size(), QSize(190, 190));
    // Drawn without smoothing on a white tile: every pixel of the code is black or white.
    const QImage tile = codes()[0]->grab().toImage();
    // Lightness runs from 0 to 255, and the remainder by 255 is 0 for just those two ends: a
    // smoothed pixel of 128 leaves 128 and is counted.
    int grey = 0;
    // The rectangle is in widget coordinates and is used here as image pixels; the two match at a
    // device pixel ratio of 1.
    const QRect inner = codes()[0]->codeRect();
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            grey += tile.pixelColor(x, y).lightness() % 255 != 0;
    EXPECT_EQ(grey, 0);
    // Five pixels left of the code the tile is still white: a reader needs a light margin to find
    // the code.
    EXPECT_EQ(tile.pixelColor(inner.left() - 5, inner.center().y()), QColor(Qt::white));
    EXPECT_EQ(decodeQr(screenshot(window.get(), QStringLiteral("ConnectPhoneView-read-code"))),
              QStringList{link});
    EXPECT_TRUE(shows(QStringLiteral("In the Quelp app on your iPhone, tap Connect to my Mac and "
                                     "point the camera at this code.")));
    EXPECT_TRUE(shows(codeLife())) << shownTexts(view).join('|').toStdString();
    EXPECT_FALSE(shows(step1));

    // The phone app reads the link from the screen and registers.
    SimulatedPhone phone(*PairingLink::parse(decodeQr(window->grab().toImage()).value(0)));
    // The phone's keys come from the decoded picture alone, so a 200 here proves that the code on
    // screen carries a working pairing: the relay checks the signature against the key it got when
    // the code was made.
    ASSERT_EQ(phone.registerAs(QStringLiteral("Ada's iPhone")), 200);
    ASSERT_TRUE(waitForText(QStringLiteral("Hooray! Ada's iPhone is connected.")));
    EXPECT_TRUE(shows(QStringLiteral("Connected phones")));
    EXPECT_TRUE(shows(QStringLiteral("Ada's iPhone")));
    EXPECT_TRUE(shows(QStringLiteral("Add another phone:")));
    EXPECT_FALSE(shows(step1));
    EXPECT_NE(button(QStringLiteral("Show the code")), nullptr);
    EXPECT_NE(view->findChild<StillFrog *>(), nullptr);
    ASSERT_NE(view->phoneTest(), nullptr);
    // Connecting a phone switches phone alerts on; the test itself never touches the setting.
    EXPECT_TRUE(prefs().phoneAlerts());

    click(view->phoneTest()->sendButton());
    ASSERT_TRUE(waitForText(QStringLiteral("Sent to your phone.")));
    ASSERT_EQ(relay.callsTo(QStringLiteral("test")).size(), 1);
    // opened() keeps what decrypts with the scanned keys, so 1 means that the test alert was
    // sealed for this phone.
    EXPECT_EQ(phone.opened(relay).size(), 1);
    EXPECT_TRUE(shows(QStringLiteral("Did your phone buzz?")));

    QAbstractButton *remove = button(QStringLiteral("Remove"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->accessibleName(), QStringLiteral("Remove Ada's iPhone"));
    EXPECT_EQ(remove->accessibleDescription(),
              QStringLiteral("This phone will stop getting alerts from this computer"));
    click(remove);
    // The phone leaves the list at once, without waiting for the relay; the unpair request arrives
    // later, hence the wait.
    EXPECT_TRUE(phones->phones().isEmpty());
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return !relay.callsTo(QStringLiteral("unpair")).isEmpty(); }));
    EXPECT_EQ(
        relay.callsTo(QStringLiteral("unpair")).last().body.value(QStringLiteral("pairingId")),
        phone.link.pairingID);
    QApplication::processEvents();
    // The pairing state is untouched: the connected line stays, above step 1.
    EXPECT_TRUE(shows(QStringLiteral("Hooray! Ada's iPhone is connected.")));
    EXPECT_TRUE(shows(step1));
    EXPECT_FALSE(shows(QStringLiteral("Connected phones")));
    EXPECT_EQ(view->phoneTest(), nullptr);
}

TEST_F(ConnectPhoneViewTest, ThePlainVoiceShowsNoFrogAndStartsWithTheName) {
    prefs().setPlayful(false);
    // Paired before the view exists: the service keeps the connected state, and a view made later
    // still shows the line.
    pair(QStringLiteral("Ada's iPhone"));
    show();
    EXPECT_TRUE(shows(QStringLiteral("Ada's iPhone is connected.")));
    EXPECT_EQ(view->findChild<StillFrog *>(), nullptr);
    // The voice follows the look at once.
    prefs().setPlayful(true);
    QApplication::processEvents();
    EXPECT_TRUE(shows(QStringLiteral("Hooray! Ada's iPhone is connected.")));
    EXPECT_NE(view->findChild<StillFrog *>(), nullptr);
}

TEST_F(ConnectPhoneViewTest, NamesFromThePhoneShowLiterally) {
    // HTML, Markdown and an entity in one name: if a label took it for rich text, the tag would
    // vanish and the entity would become a bare ampersand.
    const QString odd = QStringLiteral("<img src=x> **x** &amp;");
    pair(odd);
    show();
    EXPECT_TRUE(shows(odd));
    EXPECT_TRUE(shows(QStringLiteral("Hooray! ") + odd + QStringLiteral(" is connected.")));
    // Hidden labels are counted too, and the count shows that the loop met both places instead of
    // passing with no match.
    int literal = 0;
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        if (label->text().contains(odd)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            ++literal;
        }
    }
    EXPECT_EQ(literal, 2); // the list's row and the connected line
    EXPECT_EQ(button(QStringLiteral("Remove"))->accessibleName(), QStringLiteral("Remove ") + odd);
}

TEST_F(ConnectPhoneViewTest, APhoneWithoutANameIsAnIPhone) {
    // An empty name falls back to the kind of device, both in the row and in the button's spoken
    // name.
    pair(QString());
    show();
    EXPECT_TRUE(shows(QStringLiteral("iPhone")));
    EXPECT_EQ(button(QStringLiteral("Remove"))->accessibleName(), QStringLiteral("Remove iPhone"));
}

TEST_F(ConnectPhoneViewTest, StoredPhonesShowTheListAndTestAtOnce) {
    pair(QStringLiteral("Ada"));
    // A new service reads the phones from the secret store, but its pairing starts afresh: the
    // list is back and the connected line is not.
    phones = std::make_unique<PhoneConnections>(phoneEnvironment()); // as at the next launch
    show();
    EXPECT_TRUE(shows(QStringLiteral("Connected phones")));
    EXPECT_TRUE(shows(QStringLiteral("Add another phone:")));
    EXPECT_FALSE(shows(QStringLiteral("Hooray! Ada is connected.")));
    EXPECT_NE(view->phoneTest(), nullptr);
}

TEST_F(ConnectPhoneViewTest, CancelTakesTheCodeBackAtTheRelay) {
    show();
    click(button(QStringLiteral("Show the code")));
    ASSERT_TRUE(waitForText(QStringLiteral("Waiting for your phone\u2026")));
    // Read before the click, because cancelling puts the pairing back to idle and the id is needed
    // for the check at the end.
    const QString shownID = phones->pairing().link.pairingID;
    click(button(QStringLiteral("Cancel")));
    EXPECT_TRUE(shows(step1));
    EXPECT_EQ(phones->pairing().state, PairingState::Case::idle);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return !relay.callsTo(QStringLiteral("unpair")).isEmpty(); }));
    EXPECT_EQ(
        relay.callsTo(QStringLiteral("unpair")).last().body.value(QStringLiteral("pairingId")),
        shownID);
}

// A stored list that cannot be read (mode 000, as an ordinary user): the warning line in orange
// over the empty list, pairing still offered; once it can be read, the line goes as the list's
// phones come back.
TEST_F(ConnectPhoneViewTest, AnUnreadableListIsSaidUntilItCanBeRead) {
    pair(QStringLiteral("Ada"));
    const QString path = Keychain::localFilePath();
    ASSERT_TRUE(QFileInfo::exists(path));
    // Mode 000 does not stop root, so the home is handed to another user and the first reading
    // happens as that user.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    handToNobody(TestEnv::home());
    PhoneConnections::Environment env = phoneEnvironment();
    // A short retry lets the recovery below come within the wait.
    env.retryInterval = std::chrono::milliseconds(20);
    {
        // The other user's rights last to the end of this block. The service is built inside it,
        // so its first attempt meets the closed file.
        AsNobody nobody;
        phones = std::make_unique<PhoneConnections>(env); // as at the next launch
        show();
        QLabel *line = view->listProblem();
        ASSERT_TRUE(line->isVisibleTo(view));
        EXPECT_EQ(line->text(),
                  QStringLiteral("Quelp can't read its list of paired phones: permission was "
                                 "denied. It leaves the list as it is until it can read it."));
        EXPECT_EQ(line->palette().color(QPalette::WindowText), Palette::orange(kit->look()));
        EXPECT_FALSE(shows(QStringLiteral("Connected phones")));
        EXPECT_NE(button(QStringLiteral("Show the code")), nullptr);
    }
    // Read as root now: the next try of the phone service finds the list.
    ASSERT_TRUE(waitForText(QStringLiteral("Connected phones")));
    EXPECT_TRUE(shows(QStringLiteral("Ada")));
    EXPECT_FALSE(view->listProblem()->isVisibleTo(view));
}

TEST_F(ConnectPhoneViewTest, ARelayErrorShowsInOrangeAndTryAgainMakesANewCode) {
    // One cued failure: the first press meets 503, and Try again gets the relay's normal answer.
    relay.cued[QStringLiteral("pairings")] = {503};
    show();
    click(button(QStringLiteral("Show the code")));
    const QString sentence =
        QStringLiteral("Something went wrong (503). Please try again in a minute.");
    ASSERT_TRUE(waitForText(sentence));
    int orange = 0;
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        // The label is found by its accessible name, so the test does not depend on how the
        // visible text is marked up.
        if (label->isVisibleTo(view) && label->accessibleName() == sentence) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), Palette::orange(kit->look()));
            ++orange;
        }
    }
    EXPECT_EQ(orange, 1);
    click(button(QStringLiteral("Try again")));
    ASSERT_TRUE(waitForText(QStringLiteral("Waiting for your phone\u2026")));
    EXPECT_EQ(decodeQr(window->grab().toImage()), QStringList{phones->pairing().link.url()});
}

TEST_F(ConnectPhoneViewTest, NoRelayConfiguredIsAFailureToo) {
    relayURL.reset();
    phones = std::make_unique<PhoneConnections>(phoneEnvironment());
    show();
    click(button(QStringLiteral("Show the code")));
    // No wait is needed: without a relay address the failure is already on the page when the click
    // returns.
    EXPECT_TRUE(shows(QStringLiteral("Phone connection isn't switched on in this version of Quelp "
                                     "yet.")));
    EXPECT_NE(button(QStringLiteral("Try again")), nullptr);
}

TEST_F(ConnectPhoneViewTest, AnExpiredCodeSaysSoWithTheButtonNameInBold) {
    show();
    click(button(QStringLiteral("Show the code")));
    ASSERT_TRUE(waitForText(QStringLiteral("Waiting for your phone\u2026")));
    // The code lives 15 minutes, which is 900 seconds, so 901 is just past the end. The test's
    // clock jumps, and nothing waits for real time.
    now = now.addSecs(901); // the next poll finds the code's life over
    ASSERT_TRUE(waitForText(QStringLiteral("The code expired. Click Show the code to try again.")));
    bool bold = false;
    // waitForText() finds the sentence without its markup, so the bold button name is looked for
    // in the raw label text.
    for (const QLabel *label : view->findChildren<QLabel *>())
        if (label->isVisibleTo(view) &&
            label->text().contains(QStringLiteral("<b>Show the code</b>")))
            bold = true;
    EXPECT_TRUE(bold);
    EXPECT_NE(button(QStringLiteral("Try again")), nullptr);
}

// The code holds the pairing's secret: nothing on screen says it in words, and nothing logs it.
TEST_F(ConnectPhoneViewTest, TheSecretIsNeitherShownAsTextNorSpokenNorLogged) {
    QStringList logged;
    // Set before the view and the code exist, so log lines from the whole pairing are caught. The
    // sink writes into a local list and is taken off before that list is checked.
    Log::setSink([&](const QString &line) { logged.append(line); });
    show();
    click(button(QStringLiteral("Show the code")));
    ASSERT_TRUE(waitForText(QStringLiteral("Waiting for your phone\u2026")));
    const PairingLink link = phones->pairing().link;
    const QString secret = QString::fromLatin1(
        link.secret.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    SimulatedPhone phone(link);
    ASSERT_EQ(phone.registerAs(QStringLiteral("Ada")), 200);
    ASSERT_TRUE(waitForText(QStringLiteral("Hooray! Ada is connected.")));
    Log::setSink({});

    QStringList words = shownTexts(view);
    // Spoken names and descriptions are taken from hidden widgets as well, since findChildren()
    // does not look at visibility.
    for (const QWidget *widget : view->findChildren<QWidget *>())
        words << widget->accessibleName() << widget->accessibleDescription();
    words += logged;
    for (const QString &text : std::as_const(words)) {
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        EXPECT_FALSE(text.contains(link.url())) << text.toStdString();
    }
}

// The spinner turns only while it is on screen, and not at all when the desktop reduces motion.
TEST_F(ConnectPhoneViewTest, TheWaitingSpinnerTurnsOnlyWhileShown) {
    show();
    click(button(QStringLiteral("Show the code")));
    ASSERT_TRUE(waitForText(QStringLiteral("Waiting for your phone\u2026")));
    auto spinning = [this] {
        int turning = 0;
        // isVisibleTo(view) asks about the spinner within the view and stays true when the whole
        // window is hidden. After hide() the count drops to 0 through turning() alone.
        for (const Spinner *spinner : view->findChildren<Spinner *>())
            turning += spinner->isVisibleTo(view) && spinner->turning();
        return turning;
    };
    EXPECT_EQ(spinning(), 1);
    window->hide();
    EXPECT_EQ(spinning(), 0);
    window->show();
    EXPECT_EQ(spinning(), 1);

    // The service is still waiting for the phone, so the next view opens straight on the waiting
    // page. Its one spinner is there but stands still under the reduced-motion look.
    window.reset();
    DesktopLook still;
    still.reduceMotion = true;
    desktop.setLook(still);
    show();
    EXPECT_EQ(spinning(), 0);
    EXPECT_EQ(view->findChildren<Spinner *>().size(), 1);
}

// Closing changes nothing: a new view shows the same code and the same time.
TEST_F(ConnectPhoneViewTest, AReopenedViewShowsTheSameCode) {
    show();
    click(button(QStringLiteral("Show the code")));
    ASSERT_TRUE(waitForText(QStringLiteral("Waiting for your phone\u2026")));
    const QStringList first = decodeQr(window->grab().toImage());
    const QString life = codeLife();
    // The old view is gone from here on, so the code and its end time can only come from the
    // service. The single call to "pairings" confirms that reopening asked for no second code.
    window.reset();
    show();
    EXPECT_EQ(decodeQr(window->grab().toImage()), first);
    EXPECT_TRUE(shows(life));
    EXPECT_EQ(relay.callsTo(QStringLiteral("pairings")).size(), 1);
}

TEST_F(ConnectPhoneViewTest, TheOlderNtfySetUpShowsWhileItsSwitchIsOn) {
    alerts.settings->setValue(QStringLiteral("legacyNtfyPhoneAlerts"), true);
    show();
    EXPECT_TRUE(shows(QStringLiteral("Testing: old ntfy phone alerts are switched on.")));
    ASSERT_NE(view->legacySetup(), nullptr);
    EXPECT_TRUE(showsText(view->legacySetup(), QStringLiteral("Which phone do you have?")));

    // Read at the next drawing: any change of the settings draws again.
    alerts.settings->setValue(QStringLiteral("legacyNtfyPhoneAlerts"), false);
    // The phone type itself does not matter here; changing it through prefs() brings on the redraw
    // in which the view reads the switch.
    prefs().setPhoneType(QStringLiteral("android"));
    QApplication::processEvents();
    EXPECT_EQ(view->legacySetup(), nullptr);
    EXPECT_FALSE(shows(QStringLiteral("Testing: old ntfy phone alerts are switched on.")));
}

} // namespace
