/*
 * Builds the explainer's widgets once, then keeps them in step with a yes-or-no answer that it
 * polls. The constructor takes the first answer; after that check compares each new answer with
 * m_allowed, and only a difference refreshes the widgets through showState and emits
 * allowedChanged. The timer is started on show and stopped on hide, so a hidden explainer does not
 * poll. A look or parent change also runs showState, without asking for the answer again.
 */
#include "Quelp/look/AccessibilityExplainer.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/NoteTexts.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/platform/desktopsettings/DesktopSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// m_allowed is initialised by calling m_trusted, which works because the header declares m_trusted
// before it and members are initialised in that order. An empty function would throw here. Only a
// reference to the settings is kept, so they must outlive this widget.
AccessibilityExplainer::AccessibilityExplainer(DesktopSettingsGuide guide,
                                               std::function<bool()> trusted,
                                               DesktopSettings &settings, QWidget *parent)
    : QWidget(parent), m_guide(std::move(guide)), m_trusted(std::move(trusted)),
      m_settings(settings), m_allowed(m_trusted()) {
    const NoteTexts::Explainer text = NoteTexts::explainer(m_guide, m_allowed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_symbol = new QLabel(this);
    m_symbol->setAccessibleName(QString()); // decoration
    auto *title = RichLabel::plain(text.header, this);
    WBFont::apply(title, TextStyle::headline);
    header->addWidget(m_symbol, 0, Qt::AlignVCenter);
    header->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(header);

    m_explanation = RichLabel::marked(text.explanation, this);
    WBFont::apply(m_explanation, TextStyle::callout);
    column->addWidget(m_explanation);

    m_reassurance = RichLabel::marked(text.reassurance, this);
    WBFont::apply(m_reassurance, TextStyle::callout);
    WBFont::secondary(m_reassurance);
    column->addWidget(m_reassurance);

    auto *status = new QHBoxLayout;
    m_dot = new StatusDot(m_allowed, text.statusLabel, this);
    m_open = new WBButton(QStringLiteral("Open Settings"), WBButton::Kind::primary, false, this);
    WBFont::apply(m_open, TextStyle::callout);
    m_open->setAccessibleDescription(text.buttonHint);
    status->addWidget(m_dot);
    status->addStretch();
    status->addWidget(m_open);
    column->addLayout(status);

    // The steps can be absent for the first answer. The label is made all the same, with empty
    // text, so that showState can fill and show it later without changing the layout's order.
    m_steps = RichLabel::marked(text.steps.value_or(QString()), this);
    WBFont::apply(m_steps, TextStyle::caption);
    WBFont::secondary(m_steps);
    column->addWidget(m_steps);

    connect(m_open, &QPushButton::clicked, this,
            [this] { m_settings.open(SettingsPlace::accessibility); });
    connect(&m_timer, &QTimer::timeout, this, &AccessibilityExplainer::check);
    m_timer.setInterval(checkMs);
    // Must come after the dot, button, steps and symbol exist, since showState uses all four
    // without a null check.
    showState();
}

void AccessibilityExplainer::check() {
    const bool allowed = m_trusted();
    if (allowed == m_allowed)
        return;
    // Stored before showState, which reads it, and before the signal, so that a listener calling
    // allowed() gets the new answer.
    m_allowed = allowed;
    showState();
    emit allowedChanged(m_allowed);
}

void AccessibilityExplainer::showState() {
    const NoteTexts::Explainer text = NoteTexts::explainer(m_guide, m_allowed);
    m_dot->set(m_allowed, text.statusLabel);
    m_open->setVisible(text.showButton);
    m_steps->setVisible(text.steps.has_value());
    if (text.steps)
        RichLabel::setMarked(m_steps, *text.steps);
    // The header symbol keeps one size whatever the text size (18-point line height).
    QFont symbolFont = font();
    symbolFont.setPointSizeF(WBFont::baseSize(TextStyle::title2));
    const int size = QFontMetrics(symbolFont).height();
    // The pixmap has its colour, size and pixel ratio drawn in, so it has to be made again when
    // the look changes.
    m_symbol->setPixmap(Symbols::pixmap(QStringLiteral("hand.raised.circle.fill"),
                                        Accent::textColor(Palette::lookOf(this)), size,
                                        devicePixelRatioF()));
}

void AccessibilityExplainer::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The answer may have changed while the widget was hidden, and the timer's first tick comes
    // only after a full interval.
    check();
    m_timer.start();
}

void AccessibilityExplainer::hideEvent(QHideEvent *event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

bool AccessibilityExplainer::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::ParentChange)
        showState();
    return QWidget::event(event);
}
