/*
 * Supplies a painted frog widget through a factory function, so a view can take another maker of
 * the same signature in its place. The widget hands its picture value back through a getter, but
 * the painting does not look at it. The side goes into the size hint, which the fixed size policy
 * makes binding inside a layout.
 */
#include "Quelp/phone/views/MascotPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace MascotPicture {

Maker stillFrog() {
    // The widget belongs to the parent passed in; with a null parent the caller owns it.
    return [](FrogPicture picture, int side, QWidget *parent) -> QWidget * {
        return new StillFrog(picture, side, parent);
    };
}

} // namespace MascotPicture

StillFrog::StillFrog(FrogPicture picture, int side, QWidget *parent)
    : QWidget(parent), m_picture(picture), m_side(side) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString()); // a decoration
}

void StillFrog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 100-unit square, centred.
    const qreal side = qMin(width(), height());
    // The shift is in widget units, so it has to come before the scaling. A widget of 200 by 100
    // gives side 100: the origin moves 50 to the right and the scale is 1.
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter.scale(side / 100.0, side / 100.0);

    const QColor skin(0x4c, 0xaf, 0x50);
    const QColor dark(0x2e, 0x7d, 0x32);
    const QColor belly(0xc5, 0xe1, 0xa5);
    painter.setPen(QPen(dark, 2));

    // Arms up, as in a little dance.
    painter.setBrush(skin);
    // The order matters from here on, as later shapes cover earlier ones: the head hides the top
    // of the body, and the pupils land on the whites.
    painter.drawEllipse(QRectF(10, 38, 16, 30));
    painter.drawEllipse(QRectF(74, 38, 16, 30));
    // Body and belly.
    painter.drawEllipse(QRectF(22, 44, 56, 48));
    painter.setBrush(belly);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(34, 58, 32, 30));
    // Head with its two eye bumps.
    painter.setPen(QPen(dark, 2));
    painter.setBrush(skin);
    painter.drawEllipse(QRectF(18, 22, 64, 40));
    painter.drawEllipse(QRectF(22, 10, 24, 24));
    painter.drawEllipse(QRectF(54, 10, 24, 24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(26, 14, 16, 16));
    painter.drawEllipse(QRectF(58, 14, 16, 16));
    painter.setBrush(QColor(0x1d, 0x1d, 0x1f));
    painter.drawEllipse(QRectF(31, 18, 8, 8));
    painter.drawEllipse(QRectF(63, 18, 8, 8));
    // Cheeks and a wide smile.
    painter.setBrush(QColor(0xf4, 0x8f, 0xb1, 150));
    painter.drawEllipse(QRectF(24, 42, 10, 6));
    painter.drawEllipse(QRectF(66, 42, 10, 6));
    QPainterPath smile;
    smile.moveTo(36, 42);
    // The middle point pulls the curve without lying on it: the smile is lowest at y 49, halfway
    // between 42 and 56.
    smile.quadTo(50, 56, 64, 42);
    // Without this, drawPath would also fill the curve with the cheek colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(dark, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(smile);
}
