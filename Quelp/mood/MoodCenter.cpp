/*
 * Turns the mood model and the usage meter into a published mood, sentence and picture. Changes to
 * the model take effect when refresh() reads it against the clock, emits what differs from the
 * cached values and arms a timer for the next expiry, which calls refresh() again. The careful
 * sentence takes a longer path: it is computed from the meter, stored in the model and then goes
 * through the same refresh. The picture and the frog's line are derived on request from the cached
 * values.
 */
#include "Quelp/mood/MoodCenter.h"

#include "Quelp/usage/UsageRecording.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/usage/UsageCounter.h"

#include <algorithm>
#include <cmath>

MoodCenter &MoodCenter::shared() {
    return SharedInstance<MoodCenter>::get();
}

MoodCenter::MoodCenter(Clock clock, const UsageRecording *usage, QObject *parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })),
      m_usage(usage) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MoodCenter::refresh);
    // Gives the cached mood and sentence their first values and arms the timer if something is
    // already due to expire.
    refreshCareful();
}

void MoodCenter::refresh() {
    const QDateTime now = m_clock();
    const FrogMood mood = m_state.mood(now);
    const QString spoken = m_state.spoken(now);
    // The mood goes out before the sentence, each only when it changed.
    if (mood != m_mood) {
        // Stored before the signal, so slots read the new mood. The sentence is still the previous
        // one at that point; spokenChanged follows if it differs.
        m_mood = mood;
        emit moodChanged();
    }
    if (spoken != m_spoken) {
        m_spoken = spoken;
        emit spokenChanged();
    }
    m_timer.stop();
    if (const auto next = m_state.nextChange(now)) {
        const double seconds = static_cast<double>(now.msecsTo(*next)) / 1000.0;
        // The extra tenth of a second lands the check after the expiry, and the floor prevents
        // rapid re-firing: an entry ending in 3 s gives 3100 ms, one ending in 50 ms gives 200 ms.
        const double delay = std::max(0.2, seconds + 0.1);
        m_timer.start(static_cast<int>(std::lround(delay * 1000.0)));
    }
}

void MoodCenter::setCelebrateFirstSaved(bool value) {
    if (value == m_celebrateFirstSaved)
        return;
    m_celebrateFirstSaved = value;
    emit celebrateFirstSavedChanged();
}

FrogPicture MoodCenter::picture() const {
    // The celebration replaces just these two moods; work in progress, a finished task, a call for
    // the user or a stop keeps its own picture.
    if (m_celebrateFirstSaved && (m_mood == FrogMood::sleepy || m_mood == FrogMood::careful))
        return FrogPicture::flyCatcher;
    switch (m_mood) {
    case FrogMood::sleepy:
        return FrogPicture::sleepy;
    case FrogMood::working:
        return FrogPicture::thinking;
    case FrogMood::finished:
        return FrogPicture::success;
    case FrogMood::needsYou:
        return FrogPicture::heyYou;
    case FrogMood::careful:
        return FrogPicture::careful;
    case FrogMood::stop:
        return FrogPicture::stop;
    }
    return FrogPicture::sleepy;
}

QString MoodCenter::says() const {
    // Switches on the picture, not the mood, so the line matches the celebration when that picture
    // is shown.
    switch (picture()) {
    case FrogPicture::sleepy:
        return m_usage && !m_usage->activeServices().isEmpty()
                   ? QStringLiteral("All quiet. I'll keep an eye out.")
                   : QStringLiteral("Nothing to watch yet. I'll keep an eye out.");
    case FrogPicture::thinking:
        return m_spoken + QStringLiteral(" I'll tell you when it's done.");
    case FrogPicture::success:
        return QStringLiteral("All done! ") + m_spoken;
    case FrogPicture::heyYou:
        return QStringLiteral("Hey you! ") + m_spoken;
    case FrogPicture::flyCatcher:
        return QStringLiteral("Got it! Your first saved instruction is ready to paste.");
    case FrogPicture::careful:
    case FrogPicture::stop:
    case FrogPicture::happyDance:
        return m_spoken;
    }
    return m_spoken;
}

// The meter is not owned and is read again later, so it must outlive this object or be replaced
// first. Null clears the careful sentence.
void MoodCenter::setUsage(const UsageRecording *usage) {
    m_usage = usage;
    refreshCareful();
}

std::optional<QString> MoodCenter::carefulSentence() const {
    if (!m_usage)
        return std::nullopt;
    // A limit the service itself reported wins over closeness, services in their fixed order.
    for (UsageServiceID service : allUsageServices) {
        const UsageSnapshot snapshot = m_usage->snapshot(service);
        if (snapshot.limitShown)
            return UsageCounter::limitLine(snapshot).value_or(QString()) + QStringLiteral(".");
    }
    if (const auto headline = m_usage->headline()) {
        // The check on typical avoids dividing by zero. The threshold is inclusive: 40 of 50 gives
        // the sentence, 39 of 50 does not.
        const LearnedLimit &limit = headline->second;
        if (limit.typical > 0 &&
            static_cast<double>(limit.current) / static_cast<double>(limit.typical) >= 0.8)
            return displayName(headline->first) +
                   QStringLiteral(" is close to where you ran out before: ") +
                   UsageCounter::progressValue(limit) + QStringLiteral(" messages.");
    }
    return std::nullopt;
}

void MoodCenter::refreshCareful() {
    const auto careful = carefulSentence();
    if (careful != m_state.careful)
        m_state.careful = careful;
    // Runs even when the sentence is unchanged, so other model changes and expiries are picked up
    // too.
    refresh();
}
