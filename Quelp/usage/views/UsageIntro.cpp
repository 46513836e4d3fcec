#include "Quelp/usage/views/UsageIntro.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/usage/views/UsageLayout.h"
#include "Quelp/usage/views/UsageLinkButton.h"
#include "Quelp/usage/views/UsageTexts.h"

#include <QLabel>
#include <QVBoxLayout>

UsageIntro::UsageIntro(QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_lead = RichLabel::plain(QString(), this);
    m_lead->setWordWrap(true);
    WBFont::apply(m_lead, TextStyle::body);
    column->addWidget(m_lead);
    m_toggle = new UsageLinkButton(QString(), this);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_explanation = RichLabel::plain(QString(), this);
    m_explanation->setWordWrap(true);
    WBFont::apply(m_explanation, TextStyle::caption);
    WBFont::secondary(m_explanation);
    column->addWidget(m_explanation);
    showTexts();
}

void UsageIntro::setOpen(bool open) {
    if (open == m_open)
        return;
    m_open = open;
    showTexts();
}

void UsageIntro::showTexts() {
    const UsageTexts::Intro texts = UsageTexts::intro(Palette::lookOf(this).playful, m_open);
    m_lead->setText(texts.lead);
    m_toggle->set(texts.buttonTitle, texts.buttonHint);
    m_explanation->setText(texts.explanation.value_or(QString()));
    m_explanation->setVisible(texts.explanation.has_value());
    UsageLayout::keepWrappedHeight(this);
    updateGeometry();
}

bool UsageIntro::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show ||
        event->type() == QEvent::ParentChange)
        showTexts(); // the voice is the look's
    return QWidget::event(event);
}

void UsageIntro::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    UsageLayout::keepWrappedHeight(this);
}
