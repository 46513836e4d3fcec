// A plain X client for the desktop tests: one window with a text field that takes the keyboard,
// and that writes every change of its text to standard output ("text:<text>"), after "ready".
// With --chat-app its window class and title are the Claude desktop app's; the executable keeps
// its own name, so that process scans of other tests never take it for the app.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    const bool chatApp = argc > 1 && std::strcmp(argv[1], "--chat-app") == 0;
    if (chatApp) {
        qputenv("RESOURCE_NAME", "claude");
        QCoreApplication::setApplicationName(QStringLiteral("Claude"));
    }
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(chatApp ? QStringLiteral("Claude") : QStringLiteral("paste target"));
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
