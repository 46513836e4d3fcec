/*
 * Builds scrolling settings pages out of headed cards whose layouts the caller fills. fill() puts
 * a form into a page, section() adds a header and a card and returns the card's layout, and note()
 * and addToggle() make rows. The constructor ends the column with a stretch, and section() inserts
 * in front of it, so sections stay at the top in the order they were made.
 */
#include "Quelp/settingswindow/SettingsForm.h"

#include "Quelp/look/Card.h"
#include "Quelp/look/ToggleBlock.h"
#include "Quelp/look/WBFont.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsForm::SettingsForm(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_column(new QVBoxLayout(m_content)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column->setContentsMargins(24, 16, 24, 20);
    m_column->setSpacing(6);
    m_column->addStretch();
    setWidget(m_content);
    // Has to follow setWidget, which turns on the content's own background fill.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
}

SettingsForm *SettingsForm::fill(QWidget *page) {
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(page);
    column->addWidget(form);
    return form;
}

QVBoxLayout *SettingsForm::section(const QString &header) {
    auto *title = new QLabel(header, m_content);
    WBFont::apply(title, TextStyle::headline);
    title->setWordWrap(true);
    // An empty header still makes a label, only hidden, so lastHeader() has one to give.
    title->setVisible(!header.isEmpty());
    m_lastHeader = title;
    auto *card = new Card(m_content);
    card->column()->setSpacing(8);
    const int at = m_column->count() - 1; // before the closing stretch
    // The first section finds only the stretch (at is 0) and gets no gap above it.
    if (at > 0)
        m_column->insertSpacing(at, 10);
    // The count is read afresh for each insertion: a second section starts from header, card,
    // stretch, so the gap goes in at 2, the title at 3 and the card at 4.
    m_column->insertWidget(m_column->count() - 1, title);
    m_column->insertWidget(m_column->count() - 1, card);
    return card->column();
}

QLabel *SettingsForm::note(const QString &text, QWidget *parent, bool secondary) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // A card keeps its content at the left at its natural width; a note takes the card's whole
    // width, or a card holding little else shrinks the note to the width of its first guess,
    // and cuts its lines.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    label->setSizePolicy(policy);
    WBFont::apply(label, TextStyle::caption);
    if (secondary)
        WBFont::secondary(label);
    return label;
}

QCheckBox *SettingsForm::addToggle(QVBoxLayout *rows, const QString &text, QWidget *parent,
                                   const QString &detail) {
    auto *block = new ToggleBlock(text, detail, false, ToggleBlock::Styles{}, parent);
    rows->addWidget(block);
    return block->box();
}
