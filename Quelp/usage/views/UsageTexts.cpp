/*
 * Returns the page's fixed English wording, with no state kept between calls. Where a text has two
 * voices, playful picks the one in which the app speaks as "I"; the rest read the same in both.
 * The explainer's long text comes from UsageCounter instead of being written here.
 */
#include "Quelp/usage/views/UsageTexts.h"

#include "WimbleCore/usage/UsageCounter.h"

namespace UsageTexts {

// Only the lead depends on playful; the button's title and hint depend on open and name what the
// next click does.
Intro intro(bool playful, bool open) {
    Intro texts;
    texts.lead = playful ? QStringLiteral("I count the messages you send on this computer. I don't "
                                          "guess your limit.")
                         : QStringLiteral("Quelp counts the messages you send on this computer. It "
                                          "doesn't guess your limit.");
    texts.buttonTitle =
        open ? QStringLiteral("Hide how this works") : QStringLiteral("How this works");
    texts.buttonHint =
        open ? QStringLiteral("Hides the explanation")
             : QStringLiteral("Shows how Quelp counts and why it doesn't show a percentage");
    // While closed, explanation stays nullopt, which a view can tell apart from an empty text.
    if (open)
        texts.explanation = UsageCounter::howThisWorks();
    return texts;
}

QString menuBarToggle() {
    return QStringLiteral("Show my count in the menu bar");
}

QString menuBarNote(bool playful) {
    return playful ? QStringLiteral("It appears once I've seen you reach a limit. I'll give you "
                                    "a heads-up as you get close.")
                   : QStringLiteral("It appears once Quelp has seen you reach a limit. You'll "
                                    "get a heads-up as you get close.");
}

QString resetLink() {
    return QStringLiteral("Reset counts\u2026");
}

QString resetLinkHint() {
    return QStringLiteral("Asks before clearing all counts and what Quelp learned");
}

QString confirmTitle() {
    return QStringLiteral("Reset all counts?");
}

// The service names are written out, not taken from the list of services, so a change to that list
// needs a change here too.
QString confirmMessage() {
    return QStringLiteral("Quelp will forget its counts for Claude, ChatGPT and Gemini, and "
                          "where you ran out before. This can't be undone.");
}

QString confirmButton() {
    return QStringLiteral("Reset counts");
}

QString cancelButton() {
    return QStringLiteral("Cancel");
}

QString resetFailed() {
    return QStringLiteral("Quelp couldn't reset the counts file, so nothing was cleared. The "
                          "counts above are still there.");
}

} // namespace UsageTexts
