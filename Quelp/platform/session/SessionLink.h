#pragma once

#include <QObject>
#include <QString>

// The program's links to the desktop session: the session bus and the display server. When one
// is lost, nothing the program does can reach the user any more, so it says so once and ends
// with a status that says it failed rather than carrying on deaf.
class SessionLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SessionLink() override = default;

    // Starts watching the links that are up now (a link absent at start is not watched).
    virtual void watch() = 0;

signals:
    // One link is gone; `line` is the log line that says which.
    void lost(const QString &line);
};
