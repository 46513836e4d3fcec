/*
 * Stacks widgets in a padded column and paints the rounded box behind them. Each paint looks up
 * the current look and its two opacities afresh, so a look change needs no more than a repaint.
 */
#include "Quelp/look/Card.h"

#include "Quelp/look/Palette.h"
#include "Quelp/look/WBRoot.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

Card::Card(QWidget *parent) : QFrame(parent), m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    m_column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Card::add(QWidget *widget) {
    m_column->addWidget(widget);
}

Card::Style Card::styleFor(bool highContrast) {
    return highContrast ? Style{0.02, 0.6} : Style{0.045, 0.0};
}

bool Card::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent())
        update();
    return QFrame::event(event);
}

void Card::paintEvent(QPaintEvent *) {
    const Look look = Palette::lookOf(this);
    const Style style = styleFor(look.highContrast);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point outline whole: a pen is centred on its path, so its
    // outer edge falls on the widget's edge instead of being cut off.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    painter.fillPath(path, Palette::primaryAt(look, style.fillOpacity));
    // The normal style has a border opacity of 0.0 and gets the fill alone.
    if (style.borderOpacity > 0) {
        painter.setPen(QPen(Palette::primaryAt(look, style.borderOpacity), 1));
        painter.drawPath(path);
    }
}
