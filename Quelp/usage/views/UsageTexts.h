#pragma once

#include <QString>
#include <optional>

// The fixed texts of the usage explainer and the usage page, in the voice chosen by `playful`.
namespace UsageTexts {

// What the explainer shows while closed or open.
struct Intro {
    QString lead;
    QString buttonTitle; // "How this works" / "Hide how this works"
    QString buttonHint;
    std::optional<QString> explanation; // only while open
    bool operator==(const Intro &) const = default;
};
Intro intro(bool playful, bool open);

// The usage page's toggle, its note, the reset link and its confirmation.
QString menuBarToggle();
QString menuBarNote(bool playful);
QString resetLink();
QString resetLinkHint();
QString confirmTitle();
QString confirmMessage();
QString confirmButton();
QString cancelButton();
// Shown under the reset link when the reset file could not be written: nothing was cleared.
QString resetFailed();

} // namespace UsageTexts
