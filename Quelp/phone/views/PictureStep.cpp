/*
 * Lays out one step as a row: a fixed-width frame for the picture, then a stretching column with
 * the step label over the marked sentence. Everything is built once in the constructor, and the
 * accessible name is put together from the same two strings.
 */
#include "Quelp/phone/views/PictureStep.h"

#include "Quelp/look/BoldText.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/phone/views/PhoneViewTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PictureStep::PictureStep(int number, const QString &markedText, QWidget *picture, QWidget *parent)
    : QWidget(parent), m_number(number), m_picture(picture) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    // The frame keeps its width with a null picture too, so the sentences of steps with and
    // without one start at the same place: 120 + 16 = 136.
    auto *frame = new QWidget(this);
    frame->setFixedWidth(pictureWidth);
    auto *frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    if (picture) {
        picture->setParent(frame);
        frameColumn->addWidget(picture, 0, Qt::AlignCenter);
    }
    row->addWidget(frame, 0, Qt::AlignVCenter);

    // The label and the sentence together, centred beside the picture.
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addStretch();
    const QString label = PhoneViewTexts::stepLabel(number);
    auto *stepLabel = RichLabel::plain(label, this);
    WBFont::apply(stepLabel, TextStyle::caption, FontWeight::semibold);
    WBFont::secondary(stepLabel);
    m_text = RichLabel::marked(markedText, this);
    WBFont::apply(m_text, TextStyle::body);
    column->addWidget(stepLabel);
    column->addWidget(m_text);
    column->addStretch();
    row->addLayout(column, 1);

    // The name takes the sentence through BoldText::plain, so that it carries the words without
    // the marks.
    setAccessibleName(label + QStringLiteral(", ") + BoldText::plain(markedText));
}
