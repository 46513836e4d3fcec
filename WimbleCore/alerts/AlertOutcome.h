#pragma once

#include "WimbleCore/alerts/AlertFocus.h"
#include "WimbleCore/alerts/AlertKind.h"
#include "WimbleCore/alerts/AlertRecord.h"
#include "WimbleCore/alerts/AlertRules.h"
#include "WimbleCore/alerts/AlertSource.h"
#include "WimbleCore/alerts/ClaudeCodePauses.h"
#include "WimbleCore/alerts/IdleReading.h"
#include "WimbleCore/mood/FrogPicture.h"
#include "WimbleCore/usage/LimitScope.h"
#include "WimbleCore/usage/UsageServiceID.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

// What the alert step remembers between signals: the repeat filter, each Claude Code session's
// last Stop and whether it was told as "finished", and the still-working pauses. Memory only.
struct AlertBookkeeping {
    QHash<QString, QDateTime> recent;  // repeat key -> when it last passed the filter
    QHash<QString, bool> recentPosted; // whether a key's last passage reached the desktop
    QHash<QString, QDateTime> lastDoneBySession;
    QSet<QString> toldDoneBySession; // sessions whose last Stop was shown as "finished"
    ClaudeCodePauses pauses;

    bool operator==(const AlertBookkeeping &) const = default;
};

// What the app reads from the platform and the settings for one signal.
struct AlertContext {
    QDateTime now;
    AlertRules rules;
    qint64 minuteOfDay = 0;           // hour * 60 + minute of the local clock
    IdleReading idleSeconds;          // absent: the desktop does not say
    std::optional<QString> frontmost; // the frontmost application's identifier
    bool playful = true;
    // The phone may be told (not during a self-test other than the phone suite).
    bool phoneAllowed = true;
    // Claude Code only: the app that hosts the hook's terminal, and the count of Claude Code's
    // background shells (asked for only when a Stop lists no background tasks; absent when no
    // Claude Code process was found).
    std::optional<AlertFocus::TerminalHost> terminal;
    std::optional<qint64> processShells;
};

// One change of the frog's mood.
struct MoodChange {
    enum class Kind { started, done, needsYou };
    Kind kind = Kind::done;
    QString key;
    QString name;
    bool looking = false; // done and needsYou: the user was looking at it
    double limit = 0;     // started: seconds the working mood lasts
    bool operator==(const MoodChange &) const = default;
};

// One message or limit-reached message for the usage meter.
struct UsageCount {
    enum class Kind { message, limitHit };
    Kind kind = Kind::message;
    UsageServiceID service = UsageServiceID::claude;
    LimitScope scope = LimitScope::window; // limitHit only
    bool operator==(const UsageCount &) const = default;
};

// One desktop notification to post.
struct AlertNotification {
    QString title;
    QString body;
    AlertFocus focus;
    std::optional<AlertKind> kind; // picks the sound; none for a quiet note
    std::optional<FrogPicture> picture;
    bool quiet = false; // a list-only note without sound
    bool operator==(const AlertNotification &) const = default;
};

// The banner check of a dispatched notification.
struct BannerCheckRequest {
    AlertSource source = AlertSource::claudeCode;
    AlertKind kind = AlertKind::done;
    QString title;
    QString name;
    bool operator==(const BannerCheckRequest &) const = default;
};

// One alert for the phone (and the legacy push).
struct PhoneAlertRequest {
    QString title;
    QString body;
    AlertKind kind = AlertKind::done;
    QString source;
    std::optional<QString> click;
    QString plainTitle;
    QString plainBody;
    bool operator==(const PhoneAlertRequest &) const = default;
};

// What one signal does. Effects apply in this order: usage count and mood (each signal names
// which goes first), the record with its log line, the notification, its banner check, the phone.
struct AlertOutcome {
    bool usageFirst = false;
    std::optional<UsageCount> usage;
    std::optional<MoodChange> mood;
    std::optional<AlertRecord> record;
    std::optional<AlertNotification> notification;
    std::optional<BannerCheckRequest> bannerCheck;
    std::optional<PhoneAlertRequest> phone;
    bool operator==(const AlertOutcome &) const = default;
};
