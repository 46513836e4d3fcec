// Process entry. Start-up order and the command-line switches live in the shell module.
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QSystemTrayIcon tray(QIcon::fromTheme(QStringLiteral("face-smile")));
    QMenu menu;
    menu.addAction(QStringLiteral("Quit Quelp"), &app, &QApplication::quit);
    tray.setContextMenu(&menu);
    tray.show();
    return app.exec();
}
