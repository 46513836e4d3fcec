/*
 * Paints a QR code centred on a white rounded tile. sizeHint() gives the tile's full side, and
 * codeRect() and paintEvent() both centre that square in the widget, so code and tile stay
 * together when the widget gets another size.
 */
#include "Quelp/phone/views/QrTile.h"

#include <QPainter>
#include <QPainterPath>

QrTile::QrTile(QImage code, int side, int padding, qreal radius, const QString &label,
               QWidget *parent)
    : QWidget(parent), m_code(std::move(code)), m_side(side), m_padding(padding), m_radius(radius) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QSize QrTile::sizeHint() const {
    // A side of 160 with a padding of 12 gives 160 + 2 * 12 = 184.
    const int whole = m_side + 2 * m_padding;
    return {whole, whole};
}

QRect QrTile::codeRect() const {
    const QSize whole = sizeHint();
    // Integer division keeps the code on whole coordinates: in a widget 5 wider than the tile, the
    // code starts at 2 + padding, the tile at 2.5.
    const int left = (width() - whole.width()) / 2 + m_padding;
    const int top = (height() - whole.height()) / 2 + m_padding;
    return {left, top, m_side, m_side};
}

void QrTile::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize whole = sizeHint();
    const QRectF tile((width() - whole.width()) / 2.0, (height() - whole.height()) / 2.0,
                      whole.width(), whole.height());
    QPainterPath path;
    path.addRoundedRect(tile, m_radius, m_radius);
    painter.fillPath(path, Qt::white);
    // Nearest-neighbour scaling: a smoothed code blurs its module edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(codeRect(), m_code);
}
