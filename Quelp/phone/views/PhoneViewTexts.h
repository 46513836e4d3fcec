#pragma once

#include <QString>
#include <QStringList>

// The fixed sentences of the phone set-up views, in one place. Sentences with **bold** marks go
// to a label through RichLabel::marked; everything that comes from outside (a phone's name, a
// test result, the channel name) is shown as plain text and never passes through here.
namespace PhoneViewTexts {

// The connect-phone view.
QString privacyNote();
QString connectedPhonesHeading();
QString defaultPhoneName();
QString removeButton();
QString removeAccessibleName(const QString &displayName);
QString removeHint();
QString gettingCodeReady();
QString connectedLine(const QString &name, bool playful);
QString addAnotherPhone();
QString stepGetApp();
QString appStoreCodeLabel();
QString appStoreCodeHint();
QString stepOpenApp();
QString stepShowCode();
QString showCodeButton();
QString showCodeHint();
QString pairingCodeLabel();
QString codeColumnIntro();
QString waitingForPhone();
// "This code works once, for 15 minutes (until <time>). Keep it to yourself."
QString codeLifeSentence(const QString &until);
QString cancelButton();
QString tryAgainButton();
QString androidComingSoon();
QString legacyTestingLine();

// The phone test.
QString sendTestButton();
QString sendTestHint();
QString didItBuzz();
QString yesButton();
QString yesAccessibleName();
QString noButton();
QString noAccessibleName();
QString phoneTestSuccess(bool playful);
QString fixItHeading();
QStringList phoneTestTroubleshooting();

// The older ntfy set-up.
QString whichPhone();
QString iPhoneSegment();
QString androidSegment();
QString chooseAPhone();
QString stepLabel(int number);
QString iPhoneStep1();
QString iPhoneStep2();
QString iPhoneStep3();
QString ntfyAppName();
QString topicFieldLabel();
QString subscribeButton();
QString androidCodeLabel();
QString androidStep1();
QString androidStep2();
QString androidDidntWork();

// The test alert of the older set-up.
QString sendTestAlertButton();
QString sendTestAlertHint();
QString testAlertSuccess();
// The fix-it lines after the heading; line 2 by the phone type.
QStringList testAlertFixIt(const QString &phoneType);

// The channel name box.
QString yourChannelName();
QString copyButton(bool copied);
QString copyAccessibleName(bool copied);
QString channelNameAccessibleName(const QString &topic);
QString hardToTypeNote();
QString switchNameButton();
QString switchNameHint();

} // namespace PhoneViewTexts
