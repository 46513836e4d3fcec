/*
 * Draws a faint ring with a quarter arc that a timer moves on. showEvent() starts the timer and
 * hideEvent() stops it, so a hidden spinner causes no ticks; paintEvent() only reads the step the
 * timer left.
 */
#include "Quelp/phone/views/Spinner.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"

#include <QPainter>

Spinner::Spinner(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make a full turn in 960 ms.
        m_step = (m_step + 1) % 12;
        update();
    });
}

QSize Spinner::sizeHint() const {
    const int side = QFontMetrics(font()).height();
    return {side, side};
}

void Spinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!Palette::lookOf(this).reduceMotion)
        m_timer.start();
}

void Spinner::hideEvent(QHideEvent *event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent *) {
    const Look look = Palette::lookOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 2 wide and centred on the ring; taking off 3 leaves 1.5 on each side, enough for
    // its outer half.
    const qreal side = qMin(width(), height()) - 3.0;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(Palette::primaryAt(look, 0.15), 2.0));
    painter.drawEllipse(ring);
    // Qt counts angles anticlockwise from three o'clock, so step 0 starts at the top (90), step 3
    // at the right (0), and the minus signs turn the arc clockwise.
    painter.setPen(QPen(Palette::secondaryText(look), 2.0, Qt::SolidLine, Qt::RoundCap));
    // A quarter arc, a twelfth of a turn further each frame (angles in sixteenths of a degree).
    painter.drawArc(ring, (90 - m_step * 30) * 16, -90 * 16);
}
