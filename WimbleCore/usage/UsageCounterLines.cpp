/*
 * Words a usage snapshot for display. Each line depends first on whether the service has a fixed
 * window: if so, the text speaks of its start and reset, otherwise of today, this week or the last
 * 5 hours. Instants are put into words by the caller's `time` function, so no clock format is
 * chosen here. A line that doesn't apply comes back as nothing, not as empty text.
 */
#include "WimbleCore/usage/UsageCounter.h"

// The short English lines that the usage cards, notices and menu show.
namespace UsageCounter {

QString messages(int n) {
    return n == 1 ? QStringLiteral("1 message") : QString::number(n) + QStringLiteral(" messages");
}

QString mainLine(const UsageSnapshot &snapshot, const TimeText &time) {
    if (!hasWindowLimit(snapshot.service))
        return messages(snapshot.todayCount) + QStringLiteral(" today");
    // snapshot() sets the start only when the window holds a message, so an expired or unused
    // window falls through to the last line.
    if (snapshot.windowCount > 0 && snapshot.windowStart)
        return messages(snapshot.windowCount) + QStringLiteral(" since ") +
               time(*snapshot.windowStart);
    return QStringLiteral("No messages in the last 5 hours");
}

std::optional<QString> secondLine(const UsageSnapshot &snapshot, const TimeText &time) {
    if (!hasWindowLimit(snapshot.service))
        return QString::number(snapshot.calendarWeekCount) + QStringLiteral(" this week");
    // The reset time is set together with the window's start, so this line is missing exactly when
    // the main line reports no messages, for snapshots made by snapshot().
    if (snapshot.windowResetsAt)
        return QStringLiteral("Resets around ") + time(*snapshot.windowResetsAt);
    return std::nullopt;
}

QString smallLine(const UsageSnapshot &snapshot) {
    if (!hasWindowLimit(snapshot.service))
        return QStringLiteral("ChatGPT doesn't cap text chats");
    return QString::number(snapshot.weekCount) + QStringLiteral(" in the last 7 days");
}

QString learnedLine(const LearnedLimit &learned, UsageServiceID service) {
    // The unit stays empty for the window limit of a fixed-window service: "You usually run out
    // after about 40". A weekly limit adds " in 7 days", whichever the service.
    QString unit;
    if (learned.scope == LimitScope::weekly)
        unit = QStringLiteral(" in 7 days");
    else if (!hasWindowLimit(service))
        unit = QStringLiteral(" in 5 hours");
    const QString typicalText = QString::number(learned.typical);
    // A single event is no habit, so "usually" waits until the median rests on at least two.
    if (learned.times == 1)
        return QStringLiteral("You ran out after about ") + typicalText + unit +
               QStringLiteral(" last time");
    return QStringLiteral("You usually run out after about ") + typicalText + unit;
}

QString progressValue(const LearnedLimit &learned) {
    return QString::number(learned.current) + QStringLiteral(" of about ") +
           QString::number(learned.typical);
}

std::optional<QString> limitLine(const UsageSnapshot &snapshot) {
    if (!snapshot.limitShown)
        return std::nullopt;
    // The trailing space belongs to the word, so the sentence has single spaces with or without
    // it.
    const QString weekly =
        snapshot.limitShown->scope == LimitScope::weekly ? QStringLiteral("weekly ") : QString();
    return displayName(snapshot.service) + QStringLiteral(" says you've reached your ") + weekly +
           QStringLiteral("limit");
}

QString howThisWorks() {
    // The 5 hours are written out here and in other lines, so a change to windowSeconds has to be
    // repeated in these texts.
    return QStringLiteral(
        "Claude, ChatGPT and Gemini don't publish how many messages their plans allow. Claude "
        "and Gemini measure how much work each message takes and reset about 5 hours after your "
        "first message, with a weekly limit too. ChatGPT doesn't cap text chats. So Quelp "
        "doesn't guess a percentage. Instead, when a service tells you you've reached your "
        "limit, Quelp remembers how many messages you'd sent and warns you before you get there "
        "again. It only counts messages sent on this computer, not on your phone or another "
        "computer. It never signs in to your accounts or reads their pages, and it keeps only "
        "counts and times, never what you wrote.");
}

QString sincePhrase(const UsageSnapshot &snapshot, const TimeText &time) {
    // snapshot() never sets a start for a service without a fixed window, so such a service gets
    // this wording every time.
    if (!snapshot.windowStart)
        return QStringLiteral("in the last 5 hours");
    return QStringLiteral("since ") + time(*snapshot.windowStart);
}

} // namespace UsageCounter
