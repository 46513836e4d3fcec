/*
 * Creates wrapping labels, either from text with bold marks or from text shown exactly as given.
 */
#include "Quelp/look/RichLabel.h"

#include "Quelp/look/BoldText.h"

namespace RichLabel {

// Change a marked label's text through here: setText alone would leave the old accessible name,
// which holds the sentence without its marks.
void setMarked(QLabel *label, const QString &text) {
    label->setText(BoldText::toRichText(text));
    label->setAccessibleName(BoldText::plain(text));
}

QLabel *marked(const QString &text, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setOpenExternalLinks(false);
    label->setWordWrap(true);
    setMarked(label, text);
    return label;
}

QLabel *plain(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace RichLabel
