// Renders the application icon's SVG into the PNG sizes of the icon theme's layout, at build
// time: quelp_render_icon ICON.svg OUTPUT-FOLDER SIZE... writes OUTPUT-FOLDER/NxN/apps/quelp.png.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

bool render(QSvgRenderer &svg, int size, const QString &folder) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    const QString sizeName = QStringLiteral("%1x%1").arg(size);
    const QString appsFolder = folder + QLatin1Char('/') + sizeName + QStringLiteral("/apps");
    if (!QDir().mkpath(appsFolder))
        return false;
    return image.save(appsFolder + QStringLiteral("/quelp.png"), "PNG");
}

} // namespace

int main(int argc, char **argv) {
    // The icon holds only shapes, so painting into an image needs no application object.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() < 4) {
        std::fputs("usage: quelp_render_icon ICON.svg OUTPUT-FOLDER SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(arguments.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "quelp_render_icon: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (const QString &text : arguments.mid(3)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size <= 0 || !render(svg, size, arguments.at(2))) {
            std::fprintf(stderr, "quelp_render_icon: cannot write the %s size\n", qPrintable(text));
            return 1;
        }
    }
    return 0;
}
