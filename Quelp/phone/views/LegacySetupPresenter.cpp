/*
 * Turns the stored phone type and topic into what the older set-up shows; shortTopic and
 * offersEasierName both start from shownTopic, so they judge the same trimmed text.
 */
#include "Quelp/phone/views/LegacySetupPresenter.h"

#include "WimbleCore/phone/PhoneLink.h"

#include <QStringList>

namespace LegacySetupPresenter {

Steps stepsFor(const QString &phoneType) {
    if (phoneType == QLatin1String("iphone"))
        return Steps::iPhone;
    if (phoneType == QLatin1String("android"))
        return Steps::android;
    return Steps::chooseHint;
}

bool showsTestCheck(const QString &phoneType) {
    return !phoneType.isEmpty();
}

QString shownTopic(const QString &storedTopic) {
    return storedTopic.trimmed();
}

QString shortTopic(const QString &storedTopic) {
    // Empty pieces are skipped and mid() accepts a list shorter than two: "-a--b-c" gives "a-b-…",
    // "maple" gives "maple-…", and an empty topic just "-…".
    const QStringList pieces =
        shownTopic(storedTopic).split(QLatin1Char('-'), Qt::SkipEmptyParts).mid(0, 2);
    return pieces.join(QLatin1Char('-')) + QStringLiteral("-\u2026");
}

bool offersEasierName(const QString &storedTopic) {
    return !PhoneLink::isEasyToType(shownTopic(storedTopic));
}

} // namespace LegacySetupPresenter
