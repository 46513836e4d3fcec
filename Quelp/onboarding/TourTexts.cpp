/*
 * Supplies the welcome tour's wording as values worked out from the arguments alone. Nothing is
 * remembered between calls, so a caller asks again when the permission or the away time changes.
 * Where there are two voices, the playful one speaks as "I" and the plain one does not, but both
 * tell the user the same facts: a change to one belongs in the other.
 */
#include "Quelp/onboarding/TourTexts.h"

#include "Quelp/look/NoteTexts.h"

namespace TourTexts {

// Both voices say that the nudge comes even when the AI's window is in front, so the wording
// depends on alerts not being held back then.
Heading alertsHeading(bool playful) {
    if (playful)
        return {QStringLiteral("I'll nudge you when it's done"),
                QStringLiteral("Hi, I'm Quelp! I keep an eye on your AI so you don't have to wait "
                               "around. I'll let you know every time Claude, ChatGPT or Gemini "
                               "has finished, or needs you, even if you're looking right at it.")};
    return {QStringLiteral("Get a nudge when it's done"),
            QStringLiteral("Quelp keeps an eye on your AI for you. No more waiting around: you'll "
                           "get a nudge every time Claude, ChatGPT or Gemini has finished, or "
                           "needs you, even if its window is in front.")};
}

// The subtitle is a privacy statement: conversations are neither read nor saved, the chat's name
// goes into the alert, and pastes are checked on the computer if Paste Guard is on. Both voices
// have to keep all of these points.
Heading browserHeading(bool playful) {
    if (playful)
        return {QStringLiteral("Let's connect your browser"),
                QStringLiteral("Connect me to your browser so I can tell you when your AI is "
                               "done. I don't read or save your conversations. I only use the "
                               "chat's name in your alert, and check what you paste on your "
                               "computer if Paste Guard is on.")};
    return {QStringLiteral("Connect your browser"),
            QStringLiteral("Connect Quelp to your browser so it can tell you when your AI is done. "
                           "It doesn't read or save your conversations. It only uses the chat's "
                           "name in your alert, and checks what you paste on your computer if "
                           "Paste Guard is on.")};
}

// Resets are mentioned for Claude and Gemini only, while alertsHeading names ChatGPT as well.
Heading usageHeading(bool playful) {
    if (playful)
        return {QStringLiteral("I'll keep an eye on your limits"),
                QStringLiteral("I count your messages and show when Claude and Gemini reset. Once "
                               "a service says you've reached your limit, I'll remember where you "
                               "ran out and warn you next time.")};
    return {QStringLiteral("Keep an eye on your limits"),
            QStringLiteral("Quelp counts your messages and shows when Claude and Gemini reset. "
                           "Once a service says you've reached your limit, Quelp remembers where "
                           "you ran out and warns you next time.")};
}

QString alertsTitle() {
    return QStringLiteral("Alerts on this computer");
}

// The result is filled in the order text, orange, on. The two flags are never both true: refused
// gives the warning colour, allowed gives the "On" label, and undecided gives neither.
PermissionLine permissionLine(std::optional<bool> notificationsAllowed,
                              const DesktopSettingsGuide &guide) {
    // No desktop here asks the user for permission, nor has a switch that stops a notification
    // server answering: not allowed means no server answered. Until the server has answered
    // the line says we are checking, and afterwards that alerts show.
    if (notificationsAllowed == false)
        return {NoteTexts::noNotificationService(guide, turnOnAlerts), true, false};
    if (notificationsAllowed == true)
        return {QStringLiteral("Your desktop shows alerts from Quelp."), false, true};
    // Reached only when the optional is empty, since an empty one equals neither false nor true.
    // Testing with `!notificationsAllowed` instead would show the warning while still undecided,
    // and a real false would end up here.
    return {QStringLiteral("Checking that your desktop can show alerts from Quelp…"), false, false};
}

QString desktopAppsTitle() {
    return QStringLiteral("Also the Claude and ChatGPT desktop apps");
}

QString desktopAppsDetail() {
    return QStringLiteral("If you use them as apps on your computer, not just in a web browser.");
}

QString phoneTitle() {
    return QStringLiteral("Alerts on my phone too (optional)");
}

// The minutes count only when awayOnly is true. With true and 5 the caption ends "away from your
// computer for 5 minutes."; with 1 it ends "for a minute."; with false it is the first sentence
// alone.
QString phoneCaption(bool awayOnly, qint64 awayMinutes) {
    QString text = QStringLiteral("With the Quelp iPhone app; no account needed.");
    if (!awayOnly)
        return text;
    text += QStringLiteral(" Sent when you've been away from your computer for ");
    // The conditional covers the whole right-hand side, so " minutes" joins the number only and
    // never follows "a minute".
    text += awayMinutes == 1 ? QStringLiteral("a minute")
                             : QString::number(awayMinutes) + QStringLiteral(" minutes");
    return text + QStringLiteral(".");
}

QString browserQuestion() {
    return QStringLiteral("Which web browser do you use?");
}

QString noBrowserNote(bool playful) {
    return playful ? QStringLiteral("No problem! Skip this one. I can still keep an eye on the "
                                    "Claude and ChatGPT desktop apps.")
                   : QStringLiteral("No problem. Skip this step. Alerts for the Claude and "
                                    "ChatGPT desktop apps still work.");
}

QString chooseBrowserNote() {
    return QStringLiteral("Choose one above to see the steps.");
}

QString usageLead(bool playful) {
    return playful
               ? QStringLiteral("Nothing to set up. I'll start counting with your next message.")
               : QStringLiteral("Nothing to set up: counting starts with your next message.");
}

} // namespace TourTexts
