#pragma once

#include "Quelp/platform/session/SessionLink.h"

class QTimer;

// The session bus through QtDBus: its "Disconnected" signal, and a look at the connection every
// few seconds, since a bus that dies before the signal can be delivered sends none. The X server:
// Qt ends the program by itself when the connection breaks; its warning is turned into the
// program's own log line first.
class LinuxSessionLink : public SessionLink {
    Q_OBJECT
public:
    explicit LinuxSessionLink(QObject *parent = nullptr);
    void watch() override;

private slots:
    void busDisconnected();

private:
    void check();
    QTimer *m_check = nullptr;
    bool m_said = false;
};
