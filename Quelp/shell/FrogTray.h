#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

// The tray presence until the full menu-bar item exists: a frog icon with a "Quit Quelp" item.
class FrogTray : public QObject {
    Q_OBJECT
public:
    explicit FrogTray(QObject *parent = nullptr);

    // A small frog face, drawn so that it needs no resource files.
    static QIcon frogIcon();

    QSystemTrayIcon &icon() { return icon_; }

private:
    QMenu menu_;
    QSystemTrayIcon icon_;
};
