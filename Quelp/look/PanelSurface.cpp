#include "Quelp/look/PanelSurface.h"

#include "Quelp/look/Palette.h"
#include "Quelp/look/WBRoot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

// How see-through the translucent surface is: enough to hint at what lies behind, still
// readable (a compositor blends it; there is no blur).
static constexpr double translucentFill = 0.86;

PanelSurface::PanelSurface(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
}

PanelSurface::Style PanelSurface::styleFor(bool solid, bool highContrast) {
    if (highContrast)
        return {true, 1.0, 0.7, 1.5};
    if (solid)
        return {true, 1.0, 0.15, 1.0};
    return {false, translucentFill, 0.08, 1.0};
}

bool PanelSurface::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent())
        update();
    return QWidget::event(event);
}

void PanelSurface::paintEvent(QPaintEvent *) {
    const Look look = Palette::lookOf(this);
    const Style style = styleFor(look.solid, look.highContrast);
    // Without a compositor the see-through corners of a window show black: the surface then
    // fills the whole window, square.
    const qreal radius = look.compositing ? m_radius : 0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline lies inside the edge.
    const qreal inset = style.borderWidth / 2;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath outline;
    outline.addRoundedRect(shape, std::max<qreal>(radius - inset, 0),
                           std::max<qreal>(radius - inset, 0));
    QPainterPath area;
    area.addRoundedRect(QRectF(rect()), radius, radius);
    QColor fill = Palette::windowBackground(look);
    fill.setAlphaF(float(style.fillOpacity));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(area, fill);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(Palette::primaryAt(look, style.borderOpacity), style.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}
