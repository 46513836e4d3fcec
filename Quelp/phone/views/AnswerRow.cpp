/*
 * Builds the question with its two buttons and turns a click on either into the answered signal,
 * true for Yes and false for No. It keeps no answer itself, so the buttons can be clicked again
 * and each click is reported.
 */
#include "Quelp/phone/views/AnswerRow.h"

#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/phone/views/PhoneViewTexts.h"

#include <QHBoxLayout>
#include <QLabel>

AnswerRow::AnswerRow(QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *question = RichLabel::plain(PhoneViewTexts::didItBuzz(), this);
    // Keeps the question on one line beside the buttons.
    question->setWordWrap(false);
    WBFont::apply(question, TextStyle::headline);
    m_yes = new WBButton(PhoneViewTexts::yesButton(), WBButton::Kind::secondary, false, this);
    m_yes->setAccessibleName(PhoneViewTexts::yesAccessibleName());
    m_no = new WBButton(PhoneViewTexts::noButton(), WBButton::Kind::secondary, false, this);
    m_no->setAccessibleName(PhoneViewTexts::noAccessibleName());
    row->addWidget(question, 0, Qt::AlignVCenter);
    row->addWidget(m_yes, 0, Qt::AlignVCenter);
    row->addWidget(m_no, 0, Qt::AlignVCenter);
    // Takes the spare width, so the question and buttons stay together at the leading edge.
    row->addStretch();
    connect(m_yes, &QPushButton::clicked, this, [this] { emit answered(true); });
    connect(m_no, &QPushButton::clicked, this, [this] { emit answered(false); });
}
