#pragma once

#include "WimbleCore/alerts/SettingsTab.h"

#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

class Prefs;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;
class SettingsSelection;

// The settings window's content: a toolbar of the five pages above the page shown. Every page
// is made once, when the window is built, and kept. The toolbar and the shared selection follow
// each other both ways: a click assigns the selection unless it already names that page; an
// assignment selects its page a turn of the event loop later unless it is already shown, so
// neither side echoes the other.
class SettingsTabs : public QWidget {
    Q_OBJECT
public:
    // Makes the page of a tab inside `parent`.
    using PageMaker = std::function<QWidget *(SettingsTab tab, QWidget *parent)>;

    // With `prefs`, a line under the toolbar says when the settings file cannot be read or
    // saved.
    SettingsTabs(SettingsSelection &selection, const PageMaker &makePage, Prefs *prefs = nullptr,
                 QWidget *parent = nullptr);

    // Every page's size, below the toolbar.
    static constexpr QSize pageSize{680, 600};

    SettingsTab shown() const;
    QWidget *page(SettingsTab tab) const;
    // The line about the settings file (hidden while all is well).
    QLabel *fileProblem() const { return m_fileProblem; }
    QToolButton *button(SettingsTab tab) const;

protected:
    // The window is titled after the page shown, once the content is inside it.
    void showEvent(QShowEvent *event) override;
    // After the text size changed: the labels are set again to fit.
    bool event(QEvent *event) override;

private:
    void showTab(SettingsTab tab);
    void picked(SettingsTab tab);
    // One line per label while the five fit the pages' width, else the titles of several words
    // on two lines.
    void fitLabels();
    void showFileProblem(const QString &problem);

    SettingsSelection &m_selection;
    QButtonGroup *m_group;
    QStackedWidget *m_pages;
    QLabel *m_fileProblem;
    std::vector<QToolButton *> m_buttons;
};
