#pragma once

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <ostream>

// Readable Qt strings in GoogleTest's failure messages.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QVariant &value, std::ostream *os) {
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

// What every test shares: a temporary home folder (HOME and the XDG folders point into it), the
// source and build folders, child processes run to completion, free loopback ports, and waiting
// on the event loop for a condition.
namespace TestEnv {

// Called once by the test main before the application object exists.
void prepare();

// The temporary home folder of this test process.
QString home();
// Empties the temporary home folder and re-creates the XDG folders.
void resetHome();
// Marks the welcome tour as done in the home's settings file, so that Quelp starts without it.
void skipWelcomeTour();

QString sourceDir();
QString binaryDir();
// The built quelp executable.
QString quelpBinary();

struct ProcessResult {
    int exitCode = -1;
    bool finished = false; // false when it timed out (it is killed then)
    QByteArray out;
    QByteArray err;
};
// Runs a program to completion, feeding it `input` on standard input.
ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input = {},
                  int timeoutMs = 30000, const QStringList &extraEnv = {});

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 freePort();

// Runs the event loop until `condition` holds or the time-out passes; returns the last result.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace TestEnv
