/*
 * Turns the SVG text of a head into an ordered list of shapes and paints that list in one colour.
 * `parse` walks the XML once, using `number` and `path` for the attribute values, and `usable`
 * then tells whether the result can be drawn. The order of the list carries meaning: it decides
 * what a cut removes and which circles count as pupils. `draw` replays it in the same order on a
 * transparent layer and copies that onto the target.
 */
#include "Quelp/menubar/FrogHead.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

double FrogHead::number(const QString &text) {
    if (text.isEmpty() || text.front().isSpace())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QPainterPath FrogHead::path(const QString &d) {
    static const QRegularExpression letter(QStringLiteral("([A-Za-z])"));
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    QString spaced = d;
    // Spaces around each letter make it a token of its own: "M10,20L30 40" becomes M, 10, 20, L,
    // 30, 40.
    spaced.replace(letter, QStringLiteral(" \\1 "));
    const QStringList tokens = spaced.split(separators, Qt::SkipEmptyParts);

    QPainterPath result;
    QString command;
    qsizetype i = 0;
    // Takes the next token as a number. A list that ends too early yields zeros instead of reading
    // past its end.
    auto next = [&] {
        if (i >= tokens.size())
            return 0.0;
        bool ok = false;
        const double value = tokens[i++].toDouble(&ok);
        return ok ? value : 0.0;
    };
    while (i < tokens.size()) {
        const QString &token = tokens[i];
        if (token.contains(letter)) {
            command = token;
            if (command == QLatin1String("Z"))
                result.closeSubpath();
            ++i;
            continue;
        }
        if (command == QLatin1String("M")) {
            // Read into named values first, since the order in which function arguments are
            // evaluated is not fixed.
            const double x = next(), y = next();
            result.moveTo(x, y);
            // Further pairs after a move are lines, as in SVG: "M 0 0 10 0 10 10" is one move and
            // two lines.
            command = QStringLiteral("L");
        } else if (command == QLatin1String("L")) {
            const double x = next(), y = next();
            result.lineTo(x, y);
        } else if (command == QLatin1String("Q")) {
            const double cx = next(), cy = next(), x = next(), y = next();
            result.quadTo(cx, cy, x, y);
        } else {
            ++i; // relative and other commands: their numbers are skipped one at a time
        }
    }
    return result;
}

FrogHead FrogHead::parse(const QByteArray &data, bool *ok) {
    FrogHead head;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("mask"))
                head.m_inMask = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        auto n = [&](const char *attribute) {
            return number(attributes.value(QLatin1String(attribute)).toString());
        };
        // The default size stays only when there is no `svg` element. A missing width, or one such
        // as "120px", reads as 0 and makes the head unusable.
        if (name == QLatin1String("svg"))
            head.m_size = QSizeF(n("width"), n("height"));
        if (name == QLatin1String("mask")) {
            head.m_inMask = true;
            continue;
        }
        if (!head.m_inMask)
            continue;
        Shape shape;
        if (name == QLatin1String("circle")) {
            const double r = n("r");
            shape.path.addEllipse(QRectF(n("cx") - r, n("cy") - r, 2 * r, 2 * r));
        } else if (name == QLatin1String("ellipse")) {
            const double rx = n("rx"), ry = n("ry");
            shape.path.addEllipse(QRectF(n("cx") - rx, n("cy") - ry, 2 * rx, 2 * ry));
        } else if (name == QLatin1String("rect")) {
            shape.path.addRect(QRectF(n("x"), n("y"), n("width"), n("height")));
        } else if (name == QLatin1String("path")) {
            shape.path = path(attributes.value(QLatin1String("d")).toString());
        } else {
            // Even a plain group element counts as unknown. Reading goes on, but `usable` will
            // refuse the head.
            head.m_unknown = true;
            continue;
        }
        // A stroke wins over a fill: its colour then decides between painting and cutting.
        const bool stroked = attributes.hasAttribute(QLatin1String("stroke"));
        const QString colour = stroked ? attributes.value(QLatin1String("stroke")).toString()
                                       : attributes.value(QLatin1String("fill")).toString();
        // The match is exact, so "white" or "#ffffff" would cut.
        shape.add = colour == QLatin1String("#fff");
        // With a white circle, a black one and another white one, only the third is a pupil: the
        // first has no cut before it.
        shape.pupil = name == QLatin1String("circle") && shape.add &&
                      std::any_of(head.m_shapes.cbegin(), head.m_shapes.cend(),
                                  [](const Shape &earlier) { return !earlier.add; });
        if (stroked)
            shape.stroke = n("stroke-width");
        head.m_shapes << shape;
    }
    // After an XML error the shapes read so far stay in the head, and `usable` does not look at
    // the error, so a caller needs `ok` as well.
    if (ok)
        *ok = !reader.hasError();
    return head;
}

bool FrogHead::usable() const {
    return !m_shapes.isEmpty() && !m_unknown && m_size.width() > 0 && m_size.height() > 0;
}

void FrogHead::draw(QPainter &painter, const QColor &color, double eyes) const {
    // The head's own layer, in device pixels, so that a cut clears only what the head painted.
    QPaintDevice *device = painter.device();
    if (!device)
        return;
    // With the target's own transform, art coordinates land on the layer where they would land on
    // the target.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = device->devicePixelRatio();
    const QSize pixels(device->width(), device->height());
    if (pixels.isEmpty())
        return;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter inside(&layer);
    inside.setRenderHint(QPainter::Antialiasing);
    inside.setTransform(toDevice);
    inside.setPen(Qt::NoPen);
    inside.setBrush(color);
    for (const Shape &shape : m_shapes) {
        // Clear sets the covered pixels to transparent, and a later white shape can paint there
        // again. Sorting the shapes would fill the eyes or erase the pupils.
        inside.setCompositionMode(shape.add ? QPainter::CompositionMode_SourceOver
                                            : QPainter::CompositionMode_Clear);
        QPainterPath moved = shape.path.translated(shape.pupil ? eyes : 0.0, 0.0);
        // Qt paths default to the odd-even rule, which would leave holes where a path overlaps
        // itself.
        moved.setFillRule(Qt::WindingFill);
        if (shape.stroke) {
            QPainterPathStroker stroker;
            stroker.setWidth(*shape.stroke);
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            stroker.setMiterLimit(1);
            // Curves are flattened in art units, before the transform enlarges them, so a coarse
            // threshold would show as corners.
            stroker.setCurveThreshold(0.002);
            moved = stroker.createStroke(moved);
            moved.setFillRule(Qt::WindingFill);
        }
        inside.drawPath(moved);
    }
    inside.end();
    layer.setDevicePixelRatio(ratio);
    painter.save();
    // The transform is already in the layer's pixels; keeping it here would apply it twice.
    painter.resetTransform();
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}
