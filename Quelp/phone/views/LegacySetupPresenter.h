#pragma once

#include <QString>

// The pure parts of the older ntfy set-up: which steps show for a phone type, the channel name
// as the views use it, and how the drawn subscribe screen shortens it.
namespace LegacySetupPresenter {

enum class Steps { iPhone, android, chooseHint };

// By the phone type exactly: "iphone", "android", anything else the hint.
Steps stepsFor(const QString &phoneType);
// The test check shows once any phone type is stored, even one the picker does not know.
bool showsTestCheck(const QString &phoneType);

// The stored topic without white space around it (the stored value itself stays as it is).
QString shownTopic(const QString &storedTopic);
// The first two pieces of the topic between "-", then "-…": "maple-otter-…".
QString shortTopic(const QString &storedTopic);
// Whether the channel name box offers a new, easier name.
bool offersEasierName(const QString &storedTopic);

} // namespace LegacySetupPresenter
