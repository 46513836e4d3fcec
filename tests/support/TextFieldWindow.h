/*
 * Starts the text-field program on construction and collects its standard output line by line
 * through a signal handler. The lines and the text only move on while Qt handles the process's
 * events, so a test has to wait on the event loop before it looks at them.
 */
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

// The text-field program (tests/support/TextFieldApp.cpp) running as another X client: every
// line it wrote so far, and the field's latest text.
struct TextFieldWindow {
    explicit TextFieldWindow(const QStringList &arguments = {}) {
        process.setProgram(QStringLiteral(QUELP_TEXT_FIELD_APP));
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            // A partial line such as "text:he" stays buffered until its newline arrives, so it
            // never becomes the text.
            while (process.canReadLine()) {
                QString line = QString::fromUtf8(process.readLine());
                if (line.endsWith(u'\n'))
                    line.chop(1);
                if (line.startsWith(QStringLiteral("text:")))
                    text = line.mid(5);
                lines << line;
            }
        });
        process.start();
    }
    ~TextFieldWindow() {
        // The handler may still run during this wait, while the members it writes to exist.
        process.kill();
        process.waitForFinished(3000);
    }
    bool waitUntilReady() {
        return QTest::qWaitFor([this] { return lines.contains(QStringLiteral("ready")); }, 10000);
    }

    QProcess process;
    QStringList lines;
    QString text;
};
