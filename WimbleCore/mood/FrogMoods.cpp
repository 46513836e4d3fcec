/*
 * Keeps three maps of chats, each entry stamped with the moment it stops counting, and works out
 * the mood and its sentence from them. Recording an event takes the key out of the other maps
 * before inserting it, so a chat is in one state at a time. Queries delete nothing: they skip
 * entries whose moment has passed, so the same object can be asked about different moments.
 */
#include "WimbleCore/mood/FrogMoods.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

void FrogMoods::started(const QString &key, const QString &name, const QDateTime &at,
                        double limit) {
    // A finished or waiting entry left behind would outrank the new work in `mood`.
    m_finished.remove(key);
    m_waiting.remove(key);
    m_working.insert(key, Entry{name, plus(at, limit)});
}

void FrogMoods::stoppedWorking(const QString &key) {
    m_working.remove(key);
}

void FrogMoods::done(const QString &key, const QString &name, bool seen, const QDateTime &at) {
    m_working.remove(key);
    m_waiting.remove(key);
    // A chat done at 12:00:00 counts until 12:00:08 if it was seen, otherwise until 12:05:00.
    m_finished.insert(key, Entry{name, plus(at, seen ? glanceLimit : finishedLimit)});
}

void FrogMoods::needsYou(const QString &key, const QString &name, bool seen, const QDateTime &at) {
    m_working.remove(key);
    m_finished.remove(key);
    m_waiting.insert(key, Entry{name, plus(at, seen ? glanceLimit : waitingLimit)});
}

void FrogMoods::answered(const QString &key) {
    m_waiting.remove(key);
}

void FrogMoods::seen() {
    m_finished.clear();
    m_waiting.clear();
}

FrogMood FrogMoods::mood(const QDateTime &at) const {
    if (stopped) {
        return FrogMood::stop;
    }
    // The order of these checks is the ranking: one waiting chat hides any number of finished or
    // working ones, and the usage warning shows only when no entry is active.
    if (hasActive(m_waiting, at)) {
        return FrogMood::needsYou;
    }
    if (hasActive(m_finished, at)) {
        return FrogMood::finished;
    }
    if (hasActive(m_working, at)) {
        return FrogMood::working;
    }
    return careful ? FrogMood::careful : FrogMood::sleepy;
}

std::optional<QDateTime> FrogMoods::nextChange(const QDateTime &after) const {
    std::optional<QDateTime> earliest;
    for (const Entries *entries : {&m_working, &m_finished, &m_waiting}) {
        for (const Entry &entry : *entries) {
            // Strictly later, so passing the returned moment back in moves on to the next expiry.
            // The mood may stay the same there, for instance while a second chat is still working.
            if (entry.until > after && (!earliest || entry.until < *earliest)) {
                earliest = entry.until;
            }
        }
    }
    return earliest;
}

QString FrogMoods::spoken(const QDateTime &at) const {
    bool plural = false;
    switch (mood(at)) {
    case FrogMood::stop:
        return QStringLiteral("Paste Guard is asking you about a paste.");
    case FrogMood::needsYou: {
        // Asked with the same moment as `mood`, so at least one name is active here.
        const QString who = names(m_waiting, at, &plural);
        return who + (plural ? QStringLiteral(" are") : QStringLiteral(" is")) +
               QStringLiteral(" waiting for you.");
    }
    case FrogMood::finished: {
        const QString who = names(m_finished, at, &plural);
        return who + (plural ? QStringLiteral(" have") : QStringLiteral(" has")) +
               QStringLiteral(" finished.");
    }
    case FrogMood::working: {
        const QString who = names(m_working, at, &plural);
        return who + (plural ? QStringLiteral(" are") : QStringLiteral(" is")) +
               QStringLiteral(" working.");
    }
    case FrogMood::careful:
        // `mood` answers careful only when the optional holds a text, so it can be read directly.
        return *careful;
    case FrogMood::sleepy:
        break;
    }
    return QStringLiteral("Nothing is happening right now.");
}

bool FrogMoods::hasActive(const Entries &entries, const QDateTime &at) {
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&](const Entry &entry) { return entry.until > at; });
}

QString FrogMoods::names(const Entries &entries, const QDateTime &at, bool *plural) {
    QStringList distinct;
    for (const Entry &entry : entries) {
        // Two tabs with the same name are listed once, which also keeps the verb singular.
        if (entry.until > at && !distinct.contains(entry.name)) {
            distinct << entry.name;
        }
    }
    // Plain character-code order, case-sensitive.
    std::sort(distinct.begin(), distinct.end());
    *plural = distinct.size() > 1;
    if (distinct.size() <= 1) {
        return distinct.value(0);
    }
    const QString last = distinct.takeLast();
    return distinct.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QDateTime FrogMoods::plus(const QDateTime &at, double seconds) {
    return at.addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}
