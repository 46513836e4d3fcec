/*
 * Pairs a check box with two wrapped labels and makes the words work as part of the box. A click
 * on the box and a click on the words both change the box's own checked state, and that change
 * alone is passed on as the block's signal.
 */
#include "Quelp/onboarding/ToggleBlock.h"

#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ToggleBlock::ToggleBlock(const QString &title, const QString &detail, bool on, QWidget *parent)
    : QWidget(parent), m_box(new QCheckBox(this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Set before the connect below, so a block that starts on emits nothing while it is being
    // built.
    m_box->setChecked(on);
    m_box->setAccessibleName(title);
    m_box->setAccessibleDescription(detail);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = RichLabel::plain(title, this);
    m_title->setWordWrap(true);
    WBFont::apply(m_title, TextStyle::headline);
    m_detail = RichLabel::plain(detail, this);
    m_detail->setWordWrap(true);
    WBFont::apply(m_detail, TextStyle::callout);
    WBFont::secondary(m_detail);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    // Both labels exist by now: eventFilter compares against both pointers.
    m_title->installEventFilter(this);
    m_detail->installEventFilter(this);

    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    connect(m_box, &QCheckBox::toggled, this, &ToggleBlock::toggled);
}

void ToggleBlock::setDetail(const QString &text) {
    m_detail->setText(text);
    m_box->setAccessibleDescription(text);
}

bool ToggleBlock::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == m_title || watched == m_detail) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Flipping the box emits its toggled signal, so nothing needs emitting here.
        m_box->toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
