#pragma once

#include <QImage>
#include <QWidget>

// A QR code on its white rounded tile: the code's bitmap stretched to a square of `side` points
// without smoothing, so that every module stays a hard-edged square, with `padding` points of
// white around it. The bitmap is made by the caller each time the view is drawn and lives only
// as long as this tile.
class QrTile : public QWidget {
    Q_OBJECT
public:
    // `label`: the accessible name of the whole tile; empty for a decorative one.
    QrTile(QImage code, int side, int padding, qreal radius, const QString &label,
           QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the code is drawn inside the tile.
    QRect codeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_code;
    int m_side;
    int m_padding;
    qreal m_radius;
};
