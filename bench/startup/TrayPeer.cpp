// The peer of Quelp's start-up: a bare Qt 6 tray app with the same Qt, which shows one tray icon
// with a menu and says so on standard error once its event loop runs with the icon shown (the
// same moment as Quelp's "Quelp: started"). bench/startup.sh times both on a desktop of its own.
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(picture)};
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &app, &QCoreApplication::quit);
    tray.setContextMenu(&menu);
    tray.show();
    QTimer::singleShot(0, &app, [] {
        std::fprintf(stderr, "peer: started\n");
        std::fflush(stderr);
    });
    return app.exec();
}
