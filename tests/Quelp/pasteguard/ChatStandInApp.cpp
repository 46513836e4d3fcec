// A stand-in for a desktop chat app on X11: its window class is the Claude desktop app's, and it
// writes every change of its one text field to standard output ("text:<text>").
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv) {
    // WM_CLASS "claude", "Claude", as the real app's window; the executable keeps its own name
    // so that process scans of other tests never take it for the app.
    qputenv("RESOURCE_NAME", "claude");
    QCoreApplication::setApplicationName(QStringLiteral("Claude"));
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Claude"));
    field.resize(400, 60);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString &text) {
        std::printf("text:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    field.show();
    field.activateWindow();
    field.setFocus();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
