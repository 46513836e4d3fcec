#include "Quelp/menubar/FrogView.h"

#include "Quelp/menubar/FrogPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

FrogView::FrogView(FrogPicture picture, double size, bool reduceMotion, QWidget *parent)
    : QWidget(parent), m_picture(picture), m_size(size), m_reduceMotion(reduceMotion) {
    m_timer.setInterval(1000 / 30);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    m_began.start();
}

int FrogView::box() const {
    return static_cast<int>(std::max(m_size, 96.0));
}

QSize FrogView::sizeHint() const {
    if (FrogPictures::image(m_picture).isNull())
        return {0, 0};
    return {box(), box()};
}

void FrogView::setPicture(FrogPicture picture) {
    if (picture == m_picture)
        return;
    m_picture = picture;
    updateGeometry();
    restart();
}

void FrogView::setReduceMotion(bool reduceMotion) {
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    restart();
}

void FrogView::setClockForTest(double seconds) {
    m_fixedClock = seconds;
    update();
}

double FrogView::elapsed() const {
    return m_fixedClock ? *m_fixedClock : static_cast<double>(m_began.elapsed()) / 1000.0;
}

void FrogView::restart() {
    m_began.restart();
    const bool move = isVisible() && !m_reduceMotion && FrogPictures::moves(m_picture);
    if (move)
        m_timer.start();
    else
        m_timer.stop();
    update();
}

void FrogView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    restart();
}

void FrogView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void FrogView::paintEvent(QPaintEvent *) {
    const QImage picture = FrogPictures::image(m_picture);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = box();
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);

    if (m_picture == FrogPicture::careful) {
        // The line the careful frog stands on, its top edge on the frog's base line.
        const double lineHeight = std::max(0.035 * side, 3.0);
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.28f);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(square.center().x() - 0.46 * side,
                                      square.top() + FrogPictures::baseLine * side, 0.92 * side,
                                      lineHeight),
                               lineHeight / 2, lineHeight / 2);
        painter.fillPath(capsule, colour);
    }

    FrogPictures::Movement m;
    if (!m_reduceMotion && FrogPictures::moves(m_picture))
        m = FrogPictures::movement(m_picture, elapsed());
    // Fit the picture into the square, then move it about the line it sits on.
    QSizeF fitted = QSizeF(picture.size()).scaled(square.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(square.center().x() - fitted.width() / 2,
                          square.center().y() - fitted.height() / 2),
                  fitted);
    const QPointF anchor(target.left() + 0.5 * target.width(),
                         target.top() + FrogPictures::baseLine * target.height());
    painter.translate(0, -m.lift * side);
    painter.translate(anchor);
    painter.rotate(m.rotation);
    painter.scale(1, m.scale);
    painter.translate(-anchor);
    painter.drawImage(target, picture);
}
