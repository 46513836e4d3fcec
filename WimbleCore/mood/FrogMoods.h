#pragma once

#include "WimbleCore/mood/FrogMood.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// Which chats are working, finished or waiting, for how long each fact counts, which mood wins,
// when the mood next changes by itself, and the sentence that describes it. No clock of its
// own: every query takes the moment. A key (one tab, one Claude Code session, one desktop
// conversation) is opaque and lives in at most one of the three maps.
class FrogMoods {
public:
    struct Entry {
        QString name;    // the chat's or app's display name, used in the sentence
        QDateTime until; // from this moment on the entry no longer counts
        bool operator==(const Entry &) const = default;
    };

    static constexpr double workingLimit = 300;  // seconds, passed to started by the pipeline
    static constexpr double finishedLimit = 300; // an unseen finished chat
    static constexpr double glanceLimit = 8;     // finished or waiting while the user looked
    static constexpr double waitingLimit = 900;  // an unseen waiting chat

    // The usage warning sentence, absent when there is none.
    std::optional<QString> careful;
    // True while Paste Guard's warning panel is open.
    bool stopped = false;

    void started(const QString &key, const QString &name, const QDateTime &at, double limit);
    void stoppedWorking(const QString &key);
    void done(const QString &key, const QString &name, bool seen, const QDateTime &at);
    void needsYou(const QString &key, const QString &name, bool seen, const QDateTime &at);
    void answered(const QString &key);
    // The user looked: finished and waiting chats are cleared, working ones stay.
    void seen();

    FrogMood mood(const QDateTime &at) const;
    // The earliest entry expiry strictly after `after`, or none.
    std::optional<QDateTime> nextChange(const QDateTime &after) const;
    QString spoken(const QDateTime &at) const;

    bool operator==(const FrogMoods &) const = default;

private:
    using Entries = QHash<QString, Entry>;

    static bool hasActive(const Entries &entries, const QDateTime &at);
    // "A", "A and B", "A, B and C" over the distinct active names, sorted; and whether more
    // than one name remains (the plural verb).
    static QString names(const Entries &entries, const QDateTime &at, bool *plural);
    static QDateTime plus(const QDateTime &at, double seconds);

    Entries m_working;
    Entries m_finished;
    Entries m_waiting;
};
