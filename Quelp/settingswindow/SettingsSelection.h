#pragma once

#include "WimbleCore/alerts/SettingsTab.h"

#include <QObject>
#include <QString>

// The page the settings window shows, shared by everything that opens the window on a page and
// by the window's toolbar. Not stored: every run starts on Alerts. Main thread only.
class SettingsSelection : public QObject {
    Q_OBJECT
public:
    explicit SettingsSelection(QObject *parent = nullptr) : QObject(parent) {}

    SettingsTab tab() const { return m_tab; }
    // Every assignment is announced, also one that repeats the current page.
    void setTab(SettingsTab tab) {
        m_tab = tab;
        emit tabChanged(tab);
    }

    // The toolbar text of a page, also its page title and its symbol's accessible name.
    static QString title(SettingsTab tab);
    // The symbol shown above the title.
    static QString symbol(SettingsTab tab);

signals:
    void tabChanged(SettingsTab tab);

private:
    SettingsTab m_tab = SettingsTab::alerts;
};
