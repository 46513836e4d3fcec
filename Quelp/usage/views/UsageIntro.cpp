/*
 * Shows a lead text, a toggle button and an explanation that can be opened. setOpen() changes the
 * state, showTexts() applies it, and animateExplanation() then moves the label's maximum height.
 * m_toggling links them: while it is set, showTexts() leaves the explanation visible, and the
 * finish handler clears it, lifts the height cap and hides a closed explanation.
 */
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
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <algorithm>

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
    if (m_toggling)
        m_toggling->stop(); // deleted when stopped
    // An animation stopped before its end doesn't emit finished(), so its handler can't lift the
    // cap. Without this line the explanation could stay cut off at a partial height.
    m_explanation->setMaximumHeight(QWIDGETSIZE_MAX);
    // Read before showTexts() can hide the label. isHidden() looks at the label's own flag, so the
    // answer holds even while the whole view is off screen.
    const bool wasShown = !m_explanation->isHidden();
    showTexts();
    // With reduced motion nothing more is needed, because showTexts() has already applied the new
    // state.
    if (!Palette::lookOf(this).reduceMotion && (open || wasShown))
        animateExplanation(open);
}

void UsageIntro::animateExplanation(bool open) {
    // The height of wrapped text depends on its width, and the label fills the column, which has
    // no side margins. The lower bound of 1 keeps a width of zero out of the calculation.
    const int full = m_explanation->hasHeightForWidth()
                         ? m_explanation->heightForWidth(std::max(1, width()))
                         : m_explanation->sizeHint().height();
    // Closing, the explanation stays in view while it shrinks away.
    if (!open)
        m_explanation->show();
    auto *animation = new QPropertyAnimation(m_explanation, "maximumHeight", this);
    animation->setDuration(toggleMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(open ? 0 : full);
    animation->setEndValue(open ? full : 0);
    connect(animation, &QPropertyAnimation::finished, this, [this, open] {
        m_toggling = nullptr; // done, though it is deleted only after this
        // Left in place, the cap would cut off text that wraps into more lines at a later, smaller
        // width.
        m_explanation->setMaximumHeight(QWIDGETSIZE_MAX);
        if (!open)
            showTexts(); // the explanation hidden now
    });
    // Set before the start, so that a look change during closing finds it in showTexts() and
    // doesn't hide the explanation halfway.
    m_toggling = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void UsageIntro::showTexts() {
    const UsageTexts::Intro texts = UsageTexts::intro(Palette::lookOf(this).playful, m_open);
    m_lead->setText(texts.lead);
    m_toggle->set(texts.buttonTitle, texts.buttonHint);
    // Closed, the explanation keeps its words while it shrinks away, then hides.
    if (texts.explanation)
        m_explanation->setText(*texts.explanation);
    m_explanation->setVisible(texts.explanation.has_value() || m_toggling);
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
    // A new width can change how both texts wrap, so the needed height is worked out again after
    // the resize.
    QWidget::resizeEvent(event);
    UsageLayout::keepWrappedHeight(this);
}
