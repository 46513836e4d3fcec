// Renders each mascot SVG of a folder to a PNG of the given edge length in another folder.
// Usage: quelp_render_art <svg folder> <png folder> [edge]
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: quelp_render_art <svg folder> <png folder> [edge]\n");
        return 2;
    }
    const QDir from(QString::fromLocal8Bit(argv[1]));
    const QDir to(QString::fromLocal8Bit(argv[2]));
    const int edge = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 256;
    int failures = 0;
    for (const QString &name : from.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        QSvgRenderer renderer(from.filePath(name));
        if (!renderer.isValid()) {
            ++failures;
            continue;
        }
        QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString target =
            to.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".png"));
        if (!image.save(target, "PNG"))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
