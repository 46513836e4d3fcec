/*
 * Supplies the English wording of the phone set-up views, one function for each text or list.
 * Functions without a parameter return constants; the others put in a name, a time, a number or a
 * topic, or choose by voice, phone type or state. Pairs of ** stay in the returned string as
 * markup, so a label that shows it as plain text would show the asterisks. Some texts quote a
 * button or refer to something beside them, and these have to change together.
 */
#include "Quelp/phone/views/PhoneViewTexts.h"

namespace PhoneViewTexts {

// ---- connect-phone view

QString privacyNote() {
    // The compiler joins the neighbouring pieces into one string, so each piece but the last needs
    // its closing space or two words would run together.
    return QStringLiteral(
        "With phone alerts on, each alert travels through our relay to reach your phone, "
        "scrambled so no one else can read it, not even us. Everything else about your chats "
        "stays on your computer.");
}
QString connectedPhonesHeading() {
    return QStringLiteral("Connected phones");
}
// The same word as iPhoneSegment(), kept apart so that either can change without the other.
QString defaultPhoneName() {
    return QStringLiteral("iPhone");
}
QString removeButton() {
    return QStringLiteral("Remove");
}
QString removeAccessibleName(const QString &displayName) {
    // The visible button says just "Remove", which does not tell several phones apart when read
    // aloud; for "iPhone" this gives "Remove iPhone".
    return QStringLiteral("Remove ") + displayName;
}
QString removeHint() {
    return QStringLiteral("This phone will stop getting alerts from this computer");
}
QString gettingCodeReady() {
    return QStringLiteral("Getting a code ready\u2026");
}
QString connectedLine(const QString &name, bool playful) {
    // The voice changes the opening alone: "iPhone" gives "Hooray! iPhone is connected." or
    // "iPhone is connected."
    return playful ? QStringLiteral("Hooray! ") + name + QStringLiteral(" is connected.")
                   : name + QStringLiteral(" is connected.");
}
QString addAnotherPhone() {
    return QStringLiteral("Add another phone:");
}
QString stepGetApp() {
    // The numbers 1 to 3 are typed into this text and the next two steps, so a step added or moved
    // means renumbering them by hand.
    return QStringLiteral("1. On your iPhone, get the free **Quelp** app from the App Store.");
}
QString appStoreCodeLabel() {
    return QStringLiteral("Code for your iPhone camera that opens the Quelp app in the App Store");
}
QString appStoreCodeHint() {
    return QStringLiteral("Point your iPhone's camera here to find it.");
}
// "Connect to my Mac" is the name of the button in the iPhone app, which keeps its words.
QString stepOpenApp() {
    return QStringLiteral("2. Open it and tap **Connect to my Mac**.");
}
QString stepShowCode() {
    // The bold words repeat showCodeButton(); if the button is renamed, this sentence has to
    // follow.
    return QStringLiteral("3. Click **Show the code** below and point your phone at it.");
}
QString showCodeButton() {
    return QStringLiteral("Show the code");
}
QString showCodeHint() {
    return QStringLiteral("Shows a code for the Quelp iPhone app to scan");
}
QString pairingCodeLabel() {
    // Written without ** pairs, unlike codeColumnIntro(), which gives much the same instruction
    // with them.
    return QStringLiteral("Connection code. In the Quelp iPhone app, tap Connect to my Mac and "
                          "point the camera here.");
}
QString codeColumnIntro() {
    return QStringLiteral("In the Quelp app on your iPhone, tap **Connect to my Mac** and point "
                          "the camera at this code.");
}
QString waitingForPhone() {
    return QStringLiteral("Waiting for your phone\u2026");
}
QString codeLifeSentence(const QString &until) {
    // The time is put in as handed over, so the caller formats it: "10:45" gives "(until 10:45)".
    // The 15 minutes are plain words and not worked out from it, so a different lifetime has to be
    // changed here too.
    return QStringLiteral("This code works once, for 15 minutes (until ") + until +
           QStringLiteral("). Keep it to yourself.");
}
QString cancelButton() {
    return QStringLiteral("Cancel");
}
QString tryAgainButton() {
    return QStringLiteral("Try again");
}
QString androidComingSoon() {
    return QStringLiteral("Android app coming soon.");
}
QString legacyTestingLine() {
    // Names the state it reports, so it is true only where the older alerts are in fact switched
    // on.
    return QStringLiteral("Testing: old ntfy phone alerts are switched on.");
}

// ---- phone test

QString sendTestButton() {
    return QStringLiteral("Send a test");
}
QString sendTestHint() {
    return QStringLiteral("Sends a test alert to your connected phones");
}
QString didItBuzz() {
    return QStringLiteral("Did your phone buzz?");
}
QString yesButton() {
    return QStringLiteral("Yes");
}
QString yesAccessibleName() {
    // A bare "Yes" says little when the button is reached without the question, so the spoken name
    // carries the whole answer; noAccessibleName() does the same.
    return QStringLiteral("Yes, my phone buzzed");
}
QString noButton() {
    return QStringLiteral("No");
}
QString noAccessibleName() {
    return QStringLiteral("No, my phone didn't buzz");
}
QString phoneTestSuccess(bool playful) {
    // PhoneTestCheck compares the line on show with this text, so it makes the line again when the
    // voice changes the wording.
    return playful ? QStringLiteral("Hooray, you're all set!")
                   : QStringLiteral("Great, you're all set.");
}
QString fixItHeading() {
    return QStringLiteral("Let's fix it. Try these, then send another test:");
}
QStringList phoneTestTroubleshooting() {
    // Each entry carries its own bullet, so a view that added one would show two. The comment in
    // PhoneTestPresenter's model counts five lines and has to follow if one is added or dropped.
    return {
        QStringLiteral("\u2022 On your iPhone open **Settings \u2192 Notifications \u2192 Quelp** "
                       "and turn on **Allow Notifications**."),
        QStringLiteral("\u2022 Turn off **Do Not Disturb** or **Focus** on your phone for now."),
        QStringLiteral("\u2022 In the Quelp app, check this computer is listed and quiet hours "
                       "aren't on right now."),
        QStringLiteral("\u2022 Make sure your phone and this computer are both connected to the "
                       "internet."),
        QStringLiteral("\u2022 Still nothing? Remove the phone here, then connect it again."),
    };
}

// ---- older ntfy set-up

QString whichPhone() {
    return QStringLiteral("Which phone do you have?");
}
QString iPhoneSegment() {
    return QStringLiteral("iPhone");
}
QString androidSegment() {
    return QStringLiteral("Android");
}
QString chooseAPhone() {
    return QStringLiteral("Choose one above to see the steps.");
}
QString stepLabel(int number) {
    // QString::number ignores the locale and writes plain digits: 2 gives "Step 2".
    return QStringLiteral("Step ") + QString::number(number);
}
QString iPhoneStep1() {
    // Has no number of its own, unlike androidStep1(); stepLabel() makes one for such steps.
    return QStringLiteral("Get the free **ntfy** app. Point your iPhone's **Camera** at this "
                          "square and tap **App Store**, then tap **Get**.");
}
QString iPhoneStep2() {
    return QStringLiteral("Open **ntfy** and tap the **+** button.");
}
QString iPhoneStep3() {
    // "Subscribe" repeats subscribeButton(), the word on the drawn screen, so that the reader
    // finds the same button there.
    return QStringLiteral("Type this channel name exactly, then tap **Subscribe**.");
}
QString ntfyAppName() {
    return QStringLiteral("ntfy");
}
QString topicFieldLabel() {
    // NtfySubscribeScreen draws this above the field through FitLabel, so a longer word would be
    // shrunk and then cut.
    return QStringLiteral("Topic");
}
QString subscribeButton() {
    // SubscribeMark draws this at a fixed size without shrinking or cutting, so a much longer word
    // would not fit the small button.
    return QStringLiteral("Subscribe");
}
QString androidCodeLabel() {
    return QStringLiteral("Code for your Android phone to scan");
}
QString androidStep1() {
    return QStringLiteral("1. Install the free app called **ntfy** from Google Play.");
}
QString androidStep2() {
    return QStringLiteral("2. Open your phone's **Camera** (or Google Lens), point it at this "
                          "square, and tap the link that appears. ntfy opens and subscribes for "
                          "you.");
}
QString androidDidntWork() {
    // Speaks of the channel name "below", so it makes sense only with the name shown beneath it.
    return QStringLiteral(
        "Didn't work? In ntfy tap **+**, type the channel name below, and tap **Subscribe**.");
}

// ---- test alert

QString sendTestAlertButton() {
    return QStringLiteral("Send test alert");
}
QString sendTestAlertHint() {
    // Unlike sendTestHint(), this one promises an alert on the computer as well as the phone.
    return QStringLiteral("Sends a test alert to this computer and your phone");
}
QString testAlertSuccess() {
    return QStringLiteral("Great, you're all set. You'll get alerts on your phone.");
}
QStringList testAlertFixIt(const QString &phoneType) {
    // Exactly "android" gets the Android path through the settings; any other type, an empty one
    // included, gets the iPhone path.
    const QString allow =
        phoneType == QLatin1String("android")
            ? QStringLiteral("\u2022 Allow alerts for ntfy: on your phone open **Settings \u2192 "
                             "Apps \u2192 ntfy \u2192 Notifications** and turn them on.")
            : QStringLiteral("\u2022 Allow alerts for ntfy: on your iPhone open **Settings \u2192 "
                             "Notifications \u2192 ntfy** and turn on **Allow Notifications**.");
    // The list has five entries for either phone, with the one chosen above in second place, after
    // the check of the channel name.
    return {
        QStringLiteral("\u2022 Check the channel name in ntfy matches **exactly**, including the "
                       "dashes and the number."),
        allow,
        QStringLiteral("\u2022 Turn off **Do Not Disturb** or **Focus** on your phone for now."),
        QStringLiteral("\u2022 Make sure your phone and this computer are both connected to the "
                       "internet."),
        QStringLiteral("\u2022 In ntfy, open the channel you added. If the test message is there, "
                       "alerts arrive but notifications are switched off on your phone."),
    };
}

// ---- channel name box

QString yourChannelName() {
    return QStringLiteral("Your channel name");
}
QString copyButton(bool copied) {
    return copied ? QStringLiteral("Copied") : QStringLiteral("Copy");
}
QString copyAccessibleName(bool copied) {
    // Before copying, the spoken name adds what will be copied; afterwards it equals the visible
    // text.
    return copied ? QStringLiteral("Copied") : QStringLiteral("Copy channel name");
}
QString channelNameAccessibleName(const QString &topic) {
    // replace() works in place, so it is done on a copy of the topic. "maple-otter-7" becomes
    // "maple dash otter dash 7", so the dashes that have to be typed are heard.
    QString spoken = topic;
    spoken.replace(QLatin1Char('-'), QStringLiteral(" dash "));
    return QStringLiteral("Channel name: ") + spoken;
}
QString hardToTypeNote() {
    return QStringLiteral("This name is from an earlier version and is hard to type.");
}
QString switchNameButton() {
    return QStringLiteral("Switch to an easier name");
}
QString switchNameHint() {
    // A phone is subscribed to a channel by its name, so one that was set up under the old name
    // does not follow the switch; the hint says so before the click.
    return QStringLiteral("Makes a new channel name. If your phone already gets alerts, you'll "
                          "need to add the new name in ntfy.");
}

} // namespace PhoneViewTexts
