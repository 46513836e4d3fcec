#pragma once

#include "WimbleCore/alerts/SettingsTab.h"

#include <QWidget>

// Holds a page's place in the settings window until its own view is handed in: the page's
// title over a short line, centred.
class PendingPage : public QWidget {
    Q_OBJECT
public:
    explicit PendingPage(SettingsTab tab, QWidget *parent = nullptr);
};
