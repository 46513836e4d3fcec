/*
 * Converts moods to text and back; the reader compares against the writer's own output for each
 * mood in the list, so the spellings live in one place.
 */
#include "WimbleCore/mood/FrogMood.h"

QString rawValue(FrogMood mood) {
    switch (mood) {
    case FrogMood::sleepy:
        return QStringLiteral("sleepy");
    case FrogMood::working:
        return QStringLiteral("working");
    case FrogMood::finished:
        return QStringLiteral("finished");
    case FrogMood::needsYou:
        return QStringLiteral("needs-you");
    case FrogMood::careful:
        return QStringLiteral("careful");
    case FrogMood::stop:
        return QStringLiteral("stop");
    }
    // Reached only by a value outside the enum; gives a null string.
    return {};
}

std::optional<FrogMood> frogMoodFromRaw(const QString &raw) {
    for (FrogMood mood : allFrogMoods) {
        if (rawValue(mood) == raw) {
            return mood;
        }
    }
    return std::nullopt;
}
