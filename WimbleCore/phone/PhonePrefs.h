#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A phone's own alert choices, uploaded sealed by the phone app: which kinds it wants, its quiet
// hours in its own time zone, its voice and sound. Asked before every delivery.
struct PhonePrefs {
    bool finished = true; // wants "done" alerts
    bool waiting = true;  // wants "needs_you" alerts
    bool quietHoursOn = false;
    int quietStart = 1320; // minutes after midnight (22:00)
    int quietEnd = 420;    // 07:00
    QString timeZone;      // IANA identifier; the computer's own zone in a new value
    std::optional<bool> playful;
    std::optional<QString> sound;

    PhonePrefs();

    // Keys are the field names; "playful" and "sound" are left out when absent.
    QJsonObject toJson() const;
    // The first six keys are required with their JSON types; a failure fails the whole record.
    static std::optional<PhonePrefs> fromJson(const QJsonObject &json);
    static std::optional<PhonePrefs> fromJsonBytes(const QByteArray &bytes);

    bool isPlayful() const { return playful.value_or(true); }
    // The sound, "frog" by default; "frog" becomes "standard" for a phone that chose the plain
    // voice.
    QString soundChoice() const;

    // Whether the phone wants an alert of this kind at this instant, on its own wall clock.
    bool wants(const QString &kind, const QDateTime &at) const;

    bool operator==(const PhonePrefs &) const = default;
};
