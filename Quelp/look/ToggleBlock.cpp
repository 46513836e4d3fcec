/*
 * Sets a check box beside two wrapping labels and makes them act as one switch. An event filter on
 * the labels turns a left click into a click on the box, so the box alone holds the state and its
 * toggled signal is passed on whichever part was clicked.
 */
#include "Quelp/look/ToggleBlock.h"

#include "Quelp/look/RichLabel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ToggleBlock::ToggleBlock(const QString &title, const QString &detail, bool on, Styles styles,
                         QWidget *parent)
    : QWidget(parent), m_box(new QCheckBox(this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_box->setChecked(on);
    // The box has no text of its own, so without this it would have no name to read out.
    m_box->setAccessibleName(title);
    WBFont::apply(m_box, styles.title); // its box as large as the text

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = RichLabel::plain(title, this);
    m_title->setWordWrap(true);
    WBFont::apply(m_title, styles.title);
    m_detail = RichLabel::plain(QString(), this);
    m_detail->setWordWrap(true);
    WBFont::apply(m_detail, styles.detail);
    WBFont::secondary(m_detail);
    setDetail(detail);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    m_title->installEventFilter(this);
    m_detail->installEventFilter(this);

    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    connect(m_box, &QCheckBox::toggled, this, &ToggleBlock::toggled);
}

void ToggleBlock::setDetail(const QString &text) {
    m_detail->setText(text);
    // A hidden label takes no room in the layout, so an empty detail leaves no gap under the
    // title.
    m_detail->setVisible(!text.isEmpty());
    m_box->setAccessibleDescription(text);
}

bool ToggleBlock::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == m_title || watched == m_detail) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // click() also emits the box's clicked signal, which setChecked would not. The release is
        // consumed even when the box is disabled.
        if (m_box->isEnabled())
            m_box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
