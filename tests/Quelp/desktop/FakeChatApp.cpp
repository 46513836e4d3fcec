// A small chat window for the end-to-end test: it shows the element shapes the desktop watcher
// reads in a chat app and changes them on cue. Commands come one a line on standard input:
//   writing   a "Stop generating" button appears (a reply is being written)
//   finished  the stop button goes and the reply's text stays (the reply is done)
//   approval  an "Allow" button appears (the app waits for the user's approval)
//   answered  the "Allow" button goes
//   limit     a usage-limit message appears
//   rows N    N more lines of text appear (a long chat, for the benchmark)
//   quit      the app ends
// It prints "ready" when its window is shown and "ok <command>" after each command.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

class ChatWindow : public QWidget {
public:
    ChatWindow() {
        setWindowTitle(QStringLiteral("Trip plans | ChatGPT"));
        m_layout = new QVBoxLayout(this);
        m_layout->addWidget(new QLabel(QStringLiteral("Plan a trip to Lisbon"), this));
        resize(400, 300);
    }

    bool apply(const QString &command) {
        if (command == QLatin1String("writing"))
            m_stop = add(new QPushButton(QStringLiteral("Stop generating"), this));
        else if (command == QLatin1String("finished")) {
            delete m_stop;
            add(new QLabel(QStringLiteral("Here is a three-day plan."), this));
        } else if (command == QLatin1String("approval"))
            m_allow = add(new QPushButton(QStringLiteral("Allow"), this));
        else if (command == QLatin1String("answered"))
            delete m_allow;
        else if (command == QLatin1String("limit"))
            add(new QLabel(QStringLiteral("You've reached your message limit."), this));
        else if (command.startsWith(QLatin1String("rows "))) {
            auto *rows = add(new QWidget(this));
            auto *layout = new QVBoxLayout(rows);
            const int count = command.mid(5).toInt();
            for (int i = 0; i < count; ++i)
                layout->addWidget(new QLabel(QStringLiteral("Line %1 of the answer").arg(i), rows));
        } else if (command == QLatin1String("quit"))
            QCoreApplication::quit();
        else
            return false;
        return true;
    }

private:
    template <typename W> W *add(W *widget) {
        m_layout->addWidget(widget);
        widget->show();
        return widget;
    }

    QVBoxLayout *m_layout = nullptr;
    QPointer<QPushButton> m_stop;
    QPointer<QPushButton> m_allow;
};

void say(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ChatWindow window;
    window.show();

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            say((window.apply(command) ? QStringLiteral("ok ") : QStringLiteral("unknown ")) +
                command);
        }
    });
    QMetaObject::invokeMethod(
        &window, [] { say(QStringLiteral("ready")); }, Qt::QueuedConnection);
    return app.exec();
}
