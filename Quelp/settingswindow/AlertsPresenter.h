#pragma once

#include "WimbleCore/look/DesktopSettingsGuide.h"

#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

// What the Alerts page shows, from the settings and the alert pipeline's state: which of its
// conditional rows are there, and the texts that depend on the desktop. No widgets.
namespace AlertsPresenter {

struct Input {
    std::optional<bool> notificationsAllowed; // none until the notification server answered
    QString alertSound;                       // "frog", "standard" or "none"
    bool playful = true;
    bool desktopAlerts = true;
    bool trusted = false; // the desktop lets Quelp read the chat apps
    bool hasLastAlertNote = false;
    bool phoneOffered = false;  // the phone set-up is offered in this build
    bool haveIPhoneApp = false; // "I already have the Quelp iPhone app" was pressed
    bool phoneAlerts = false;
    bool quietHoursEnabled = false;
    bool hasLastPhoneResult = false;
    bool safariInstalled = false;
    bool awayOnly = true;
    bool idleKnown = true; // the desktop says when the user last gave input
};

enum class PhoneSection { setUp, comingSoon };

struct Rows {
    bool checkingAlerts = false; // the server has not answered yet
    bool switchedOff = false;    // alerts cannot be shown: no notification service answers
    bool lastAlert = false;
    bool playfulOffLine = false; // the frog sound is chosen but the plain voice plays standard
    bool explainer = false;      // the accessibility explainer under the desktop-apps toggle
    bool safariCard = false;
    PhoneSection phone = PhoneSection::comingSoon;
    bool connectPhone = false; // the phone set-up view under the phone toggle
    bool quietPickers = false;
    bool phoneResult = false;
    bool awayUnknown = false; // away-only is on and cannot tell whether the user is away
};

Rows rows(const Input &input);

// The line shown before the notification server has answered (there is no question to answer
// on this desktop: alerts are allowed once a server is there).
QString checkingText();
// No notification service answers (there is no switch for alerts on this desktop): what to
// do, ending with a click on "Check again". Marked.
QString noServiceText(const DesktopSettingsGuide &guide);
inline const QString checkAgain = QStringLiteral("Check again");
QString checkAgainHint();
QString playfulOffText();

// The minutes typed into the away field: a whole number in the locale, else none (the stored
// number stays as it was).
std::optional<qint64> typedMinutes(const QString &text, const QLocale &locale = QLocale());
// The away minutes to store for a typed number: 0 or less becomes 1, and more than the settings
// keep (a week) becomes that most, so that the next start loads what the field showed.
qint64 awayBound(qint64 minutes);

// A time of day as minutes after midnight, and back. Minutes outside a day are taken modulo a
// day, so the picker always shows a time.
QTime timeOfDay(qint64 minutes);
qint64 minutesOf(const QTime &time);
} // namespace AlertsPresenter
