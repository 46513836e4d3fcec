/*
 * A fixed-size widget that paints a phone body behind whatever is put into its screen() column.
 * The colours are looked up at each paint and not stored, so a repaint is enough to follow a new
 * look.
 */
#include "Quelp/phone/views/MiniPhone.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

MiniPhone::MiniPhone(QWidget *parent) : QWidget(parent), m_screen(new QVBoxLayout(this)) {
    setFixedSize(m_width, m_height);
    m_screen->setContentsMargins(8, 8, 8, 8);
    m_screen->setSpacing(6);
    m_screen->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setAccessibleName(QString()); // a picture: the step around it speaks
}

void MiniPhone::paintEvent(QPaintEvent *) {
    const Look look = Palette::lookOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = 2.5;
    // A pen is centred on its path, so half its width, 1.25, comes off each side; otherwise the
    // widget's edge would clip the outline.
    const QRectF body = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    painter.fillPath(path, Palette::forLook(look).color(QPalette::Base));
    painter.setPen(QPen(Palette::primaryAt(look, 0.7), line));
    painter.drawPath(path);
}
