/*
 * Builds the two widgets with the parent passed in and returns them styled, leaving connections
 * and visibility to the caller.
 */
#include "Quelp/phone/views/TestSendParts.h"

#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"

namespace TestSendParts {

WBButton *sendButton(const QString &label, const QString &hint, QWidget *parent) {
    auto *button = new WBButton(label, WBButton::Kind::primary, false, parent);
    button->setSymbol(QStringLiteral("bell.and.waves.left.and.right"));
    button->setExtraPadding(9); // a large control, and 6 points more above and below
    // The button takes the full width offered, while its height stays at the size hint.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setAccessibleDescription(hint);
    WBFont::apply(button, TextStyle::title3, FontWeight::semibold);
    return button;
}

QLabel *resultLine(QWidget *parent) {
    // Starts empty; the caller sets the text when there is a result.
    QLabel *line = RichLabel::plain(QString(), parent);
    WBFont::apply(line, TextStyle::caption);
    WBFont::secondary(line);
    return line;
}

} // namespace TestSendParts
