#include "Quelp/look/Symbols.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <utility>

namespace {

// Symbol name -> file among the resources.
const std::pair<const char *, const char *> table[] = {
    {"checkmark.circle.fill", ":/symbols/checkmark.circle.fill.svg"},
    {"circle", ":/symbols/circle.svg"},
    {"circle.fill", ":/symbols/circle.fill.svg"},
    {"checkmark", ":/symbols/checkmark.svg"},
    {"hand.raised.circle.fill", ":/symbols/hand.raised.circle.fill.svg"},
    {"eye.slash", ":/symbols/eye.slash.svg"},
    {"speaker.slash", ":/symbols/speaker.slash.svg"},
    {"gearshape", ":/symbols/gearshape.svg"},
    {"pencil", ":/symbols/pencil.svg"},
    {"ellipsis.circle", ":/symbols/ellipsis.circle.svg"},
    {"number", ":/symbols/number.svg"},
    {"number.circle", ":/symbols/number.circle.svg"},
    {"text.badge.star", ":/symbols/text.badge.star.svg"},
    {"exclamationmark.shield", ":/symbols/exclamationmark.shield.svg"},
    {"bell.badge", ":/symbols/bell.badge.svg"},
    {"plus", ":/symbols/plus.svg"},
    {"info.circle", ":/symbols/info.circle.svg"},
    {"exclamationmark.circle.fill", ":/symbols/exclamationmark.circle.fill.svg"},
    {"exclamationmark.triangle.fill", ":/symbols/exclamationmark.triangle.fill.svg"},
    {"xmark.circle.fill", ":/symbols/xmark.circle.fill.svg"},
    {"checkmark.shield.fill", ":/symbols/checkmark.shield.fill.svg"},
    {"exclamationmark.shield.fill", ":/symbols/exclamationmark.shield.fill.svg"},
    {"magnifyingglass", ":/symbols/magnifyingglass.svg"},
    {"doc.on.doc", ":/symbols/doc.on.doc.svg"},
    {"folder", ":/symbols/folder.svg"},
    {"iphone", ":/symbols/iphone.svg"},
    {"smartphone", ":/symbols/smartphone.svg"},
    {"qrcode", ":/symbols/qrcode.svg"},
    {"bell.and.waves.left.and.right", ":/symbols/bell.and.waves.left.and.right.svg"},
    {"rectangle.and.pencil.and.ellipsis", ":/symbols/rectangle.and.pencil.and.ellipsis.svg"},
    {"globe", ":/symbols/globe.svg"},
    {"safari", ":/symbols/safari.svg"},
    {"hammer", ":/symbols/hammer.svg"},
    {"checkmark.square.fill", ":/symbols/checkmark.square.fill.svg"},
    {"play.fill", ":/symbols/play.fill.svg"},
};

} // namespace

// Outside any namespace: the resource's initialiser is declared where this is called.
static void initSymbolResources() {
    Q_INIT_RESOURCE(symbols);
}

static void initResources() {
    static const bool done = [] {
        initSymbolResources();
        return true;
    }();
    (void)done;
}

namespace Symbols {

QStringList names() {
    QStringList result;
    for (const auto &[name, path] : table)
        result.append(QLatin1String(name));
    return result;
}

QString file(const QString &name) {
    for (const auto &[symbol, path] : table) {
        if (name == QLatin1String(symbol))
            return QLatin1String(path);
    }
    return {};
}

QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio) {
    initResources();
    const QString path = file(name);
    if (path.isEmpty())
        return {};
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = source.readAll();
    // The mark inside a filled symbol is white; on a light fill (dark mode, high contrast) it
    // would vanish, so it takes a dark colour there. (Before the colour goes in: a symbol drawn
    // in white itself keeps its white.)
    if (color.lightness() > 170)
        svg.replace("#ffffff", "#1d1d1f");
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // Through Qt's SVG picture plugin, which loads QtSvg when the first symbol is drawn rather
    // than with the program.
    const int pixels = qRound(size * devicePixelRatio);
    QBuffer data(&svg);
    QImageReader reader(&data, "svg");
    reader.setScaledSize(QSize(pixels, pixels));
    const QImage drawn = reader.read();
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setOpacity(color.alphaF());
        painter.drawImage(0, 0, drawn);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon icon(const QString &name, const QColor &color, int size) {
    QIcon result;
    result.addPixmap(pixmap(name, color, size, 1.0));
    result.addPixmap(pixmap(name, color, size, 2.0));
    return result;
}

} // namespace Symbols
