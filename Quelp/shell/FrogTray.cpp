/*
 * Paints the tray icon with QPainter at six sizes, then shows it with a single menu item that
 * quits the application.
 */
#include "Quelp/shell/FrogTray.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

QIcon FrogTray::frogIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shapes below use a 32-unit grid: at size 16 the factor is 0.5, so the 28 by 19 head
        // covers 14 by 9.5 pixels.
        painter.scale(size / 32.0, size / 32.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x4c, 0xaf, 0x50));
        painter.drawEllipse(QRectF(3, 5, 10, 10));  // left eye bump
        painter.drawEllipse(QRectF(19, 5, 10, 10)); // right eye bump
        painter.drawEllipse(QRectF(2, 10, 28, 19)); // head
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(5, 7, 6, 6));
        painter.drawEllipse(QRectF(21, 7, 6, 6));
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(7, 9, 3, 3));
        painter.drawEllipse(QRectF(23, 9, 3, 3));
        painter.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this runs from 200 through the bottom (270) to 340.
        painter.drawArc(QRectF(9, 15, 14, 8), 200 * 16, 140 * 16); // smile
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

FrogTray::FrogTray(QObject *parent) : QObject(parent) {
    menu_.addAction(QStringLiteral("Quit Quelp"), qApp, &QCoreApplication::quit);
    icon_.setIcon(frogIcon());
    icon_.setToolTip(QStringLiteral("Quelp"));
    // The tray icon does not own its menu; menu_ is declared before icon_ and so outlives it.
    icon_.setContextMenu(&menu_);
    icon_.show();
}
