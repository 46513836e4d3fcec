/*
 * Lays out the warning's icon, texts and buttons in the constructor and turns clicks and keys into
 * calls of one callback. The view does not close itself or remember an answer; whoever supplied
 * the callback does that. The row labels and the buttons are kept as members so that focus can be
 * set on show and so that rowTexts() and button() can find them later.
 */
#include "Quelp/pasteguard/WarningView.h"

#include "Quelp/look/HeadingLabel.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/PanelSurface.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/pasteguard/WarningModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor orange(0xF0, 0x8A, 0x24);

int scaled(double length, double scale) {
    return static_cast<int>(std::lround(length * scale));
}

} // namespace

WarningView::WarningView(const QStringList &rows, const QString &appName, double scale,
                         OnChoice onChoice, QWidget *parent)
    : QWidget(parent), m_scale(scale), m_onChoice(std::move(onChoice)) {
    // With the width fixed, the height of the wrapped labels can be worked out from that one
    // width.
    setFixedWidth(scaled(baseWidth, scale));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new PanelSurface(24, this);
    outer->addWidget(surface);

    auto *column = new QVBoxLayout(surface);
    // Margins and spacings are given in unscaled pixels; in this layout the view's width and the
    // shield follow the scale.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    const int iconSize = scaled(34, scale);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *shield = new QLabel(surface);
    // The device pixel ratio is passed along for screens with more than one physical pixel per
    // unit, while the label's size stays in logical units.
    shield->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.shield.fill"), orange,
                                      iconSize, devicePixelRatioF()));
    shield->setFixedSize(iconSize, iconSize);
    shield->setAccessibleName(QString());
    header->addWidget(shield, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    // Made without a parent: the surface becomes its parent when the nested layouts are added to
    // the column further down.
    auto *title = new HeadingLabel(WarningModel::title);
    title->setTextFormat(Qt::PlainText);
    WBFont::apply(title, TextStyle::title2);
    words->addWidget(title);
    auto *intro = new QLabel(WarningModel::intro(appName), surface);
    // The app's name is part of this text. A QLabel would otherwise guess the format, and a name
    // containing tags would be rendered instead of shown as written.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    WBFont::secondary(intro);
    words->addWidget(intro);
    header->addLayout(words, 1);
    column->addLayout(header);

    auto *indented = new QHBoxLayout;
    // The shield's width plus the header's spacing of 12 puts the rows under the title: 34 + 12 =
    // 46 at scale 1. Changing the header's spacing means changing this too.
    indented->setContentsMargins(iconSize + 12, 0, 0, 0);
    indented->addWidget(buildRows(rows));
    column->addLayout(indented);
    // Takes up any spare height, so that the buttons stay at the bottom edge.
    column->addStretch(0);
    column->addWidget(buildButtons());
}

QWidget *WarningView::buildRows(const QStringList &rows) {
    auto *box = new QWidget(this);
    auto *list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    const Look look = Palette::lookOf(this);
    for (const QString &text : rows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *bullet = new QLabel(box);
        bullet->setPixmap(Symbols::pixmap(QStringLiteral("circle.fill"),
                                          Palette::secondaryText(look), 5, devicePixelRatioF()));
        bullet->setFixedSize(5, 5);
        row->addWidget(bullet, 0, Qt::AlignVCenter);
        auto *label = new QLabel(text, box);
        label->setTextFormat(Qt::PlainText);
        // Long labels wrap instead of pushing the view wider than its fixed width.
        label->setWordWrap(true);
        WBFont::apply(label, TextStyle::body);
        row->addWidget(label, 1);
        list->addLayout(row);
        // Kept for rowTexts() only; the box owns the labels.
        m_rows << label;
    }
    return box;
}

QWidget *WarningView::buildButtons() {
    auto *box = new QWidget(this);
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_redacted = new WBButton(WarningModel::redactedButton, WBButton::Kind::primary, true, box);
    m_redacted->setDefault(true);
    m_redacted->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(m_redacted);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(8);
    m_cancel = new WBButton(WarningModel::cancelButton, WBButton::Kind::secondary, true, box);
    m_anyway = new WBButton(WarningModel::anywayButton, WBButton::Kind::secondary, true, box);
    for (WBButton *button : {m_cancel, m_anyway}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Equal stretch shares the row's spare width evenly between the two buttons.
        pair->addWidget(button, 1);
    }
    stack->addLayout(pair);
    // The callback is called unchecked here and in keyPressEvent(), so the creator has to pass a
    // real function.
    connect(m_redacted, &QPushButton::clicked, this,
            [this] { m_onChoice(WarningChoice::redacted); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_onChoice(WarningChoice::cancel); });
    connect(m_anyway, &QPushButton::clicked, this, [this] { m_onChoice(WarningChoice::anyway); });
    return box;
}

WBButton *WarningView::button(WarningChoice choice) const {
    switch (choice) {
    case WarningChoice::redacted:
        return m_redacted;
    case WarningChoice::cancel:
        return m_cancel;
    case WarningChoice::anyway:
        return m_anyway;
    }
    // Reached only for a value outside the three named answers; callers get null then.
    return nullptr;
}

QStringList WarningView::rowTexts() const {
    QStringList texts;
    for (const QLabel *row : m_rows)
        texts << row->text();
    return texts;
}

void WarningView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Puts the keyboard on the answer that hides the private parts each time the view is shown, so
    // that neither of the other two is preselected.
    m_redacted->setFocus(Qt::OtherFocusReason);
}

// Return anywhere answers the default; Escape answers "don't paste".
void WarningView::keyPressEvent(QKeyEvent *event) {
    // Key events get here when the focused child has not used them. Returning without the base
    // class leaves the event accepted, so it goes no further up; other keys are passed on.
    if (event->key() == Qt::Key_Escape) {
        m_onChoice(WarningChoice::cancel);
        return;
    }
    // Key_Enter is the one on the number pad, which Qt reports apart from Key_Return.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_onChoice(WarningChoice::redacted);
        return;
    }
    QWidget::keyPressEvent(event);
}
