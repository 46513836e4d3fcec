#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

// One frog head of the tray art, read from a small subset of SVG: the shapes inside `mask`
// elements, where "#fff" shapes paint the head and every other shape cuts a hole into what was
// painted before it. White circles that come after a cut are the pupils, which can be moved
// sideways. Anything else inside a mask marks the art as unknown, so the caller can fall back.
class FrogHead {
public:
    struct Shape {
        QPainterPath path;
        bool add = false;
        std::optional<double> stroke; // a line of this width, outlined before filling
        bool pupil = false;
    };

    // Reads `data`; `ok` (when given) says whether the XML itself was well formed.
    static FrogHead parse(const QByteArray &data, bool *ok = nullptr);
    // The path of an SVG `d` text: absolute M, L, Q and Z draw; everything else is skipped.
    static QPainterPath path(const QString &d);
    // A number as the art writes it; anything that is not wholly a number reads as 0.
    static double number(const QString &text);

    QSizeF size() const { return m_size; }
    const QList<Shape> &shapes() const { return m_shapes; }
    bool unknown() const { return m_unknown; }
    // Whether the head can be drawn: shapes, nothing unknown, and an art size that is not 0.
    bool usable() const;

    // Paints the head in its own coordinates in one colour, the pupils moved by `eyes` art
    // units. The cuts clear only the head's own pixels: it is drawn into a layer of its own.
    void draw(QPainter &painter, const QColor &color, double eyes) const;

private:
    QSizeF m_size{120, 84};
    QList<Shape> m_shapes;
    bool m_inMask = false;
    bool m_unknown = false;
};
