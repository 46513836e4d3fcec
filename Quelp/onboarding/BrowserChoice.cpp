/*
 * Works out what the browser question shows from the stored answer and whether Safari exists here.
 * Nothing here changes the stored answer; preselect() only proposes one. note() builds on
 * selected(), so the message agrees with the picker.
 */
#include "Quelp/onboarding/BrowserChoice.h"

namespace BrowserChoice {

namespace {
const QString safariTag = QStringLiteral("safari");
const QString chromeTag = QStringLiteral("chrome");
const QString bothTag = QStringLiteral("both");
const QString noneTag = QStringLiteral("none");
} // namespace

QList<Segment> segments(bool safariHere) {
    if (safariHere)
        return {{QStringLiteral("Safari"), safariTag},
                {QStringLiteral("Chrome"), chromeTag},
                {QStringLiteral("Both"), bothTag},
                {QStringLiteral("Neither"), noneTag}};
    return {{QStringLiteral("Chrome"), chromeTag}, {QStringLiteral("Neither"), noneTag}};
}

// The result is a tag the picker offers, or empty for unknown text.
QString selected(const QString &stored, bool safariHere) {
    if (safariHere) {
        for (const Segment &segment : segments(true))
            if (segment.tag == stored)
                return stored;
        return QString();
    }
    // Without Safari, "both" leaves Chrome and "safari" leaves nothing.
    if (stored == chromeTag || stored == bothTag)
        return chromeTag;
    if (stored == noneTag)
        return noneTag;
    return QString();
}

// Without Safari, "both" gives the Chrome card alone and "safari" gives an empty list.
QList<BrowserKind> cards(const QString &stored, bool safariHere) {
    QList<BrowserKind> shown;
    if (safariHere && (stored == safariTag || stored == bothTag))
        shown.append(BrowserKind::safari);
    if (stored == chromeTag || stored == bothTag)
        shown.append(BrowserKind::chrome);
    return shown;
}

// Without Safari, a stored "safari" selects nothing and so yields choose.
Note note(const QString &stored, bool safariHere) {
    const QString shown = selected(stored, safariHere);
    if (shown == noneTag)
        return Note::noBrowser;
    if (shown.isEmpty())
        return Note::choose;
    return Note::none;
}

// An earlier answer wins, even "none". A default browser other than Safari or Chrome proposes
// nothing.
std::optional<QString> preselect(const QString &stored, const QString &defaultBrowser,
                                 bool safariHere) {
    if (!stored.isEmpty() || defaultBrowser.isEmpty())
        return std::nullopt;
    if (defaultBrowser == safariTag && !safariHere)
        return std::nullopt;
    if (defaultBrowser != safariTag && defaultBrowser != chromeTag)
        return std::nullopt;
    return defaultBrowser;
}

} // namespace BrowserChoice
