#pragma once

#include "Quelp/menubar/MenuBarIcon.h"
#include "Quelp/menubar/MenuBarLabel.h"
#include "Quelp/platform/frontapp/FrontApp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class LookKit;
class MoodCenter;
class PopoverPanel;
class Prefs;
class QWidget;
class UsageMeter;

// The program's presence in the tray: the frog head of the current mood (moving while the mood
// has a motion, fifteen frames a second), the usage dot as a badge and the usage title with the
// frog's sentence in the tooltip, and the popover that a click on the icon opens and closes.
// It remembers which application was in front when the popover opened, so that a picked
// instruction can be pasted there. Main thread only.
class MenuBarItem : public QObject {
    Q_OBJECT
public:
    struct Services {
        Prefs *prefs = nullptr;
        MoodCenter *moods = nullptr;
        UsageMeter *usage = nullptr;
        LookKit *kit = nullptr;
        FrontApp *frontApp = nullptr;
    };
    // `buildPopover` makes the popover's content (the popover menu in the look kit's root);
    // `opened` runs each time the popover opens (the menu empties its search).
    MenuBarItem(Services services, std::function<QWidget *()> buildPopover,
                std::function<void()> opened, QObject *parent = nullptr);
    ~MenuBarItem() override;

    QSystemTrayIcon &tray() { return m_tray; }
    PopoverPanel *popover() const;
    bool popoverShown() const;
    void closePopover();
    // The application in front when the popover last opened from another application.
    std::optional<FrontAppInfo> previousApp() const { return m_previousApp; }

    // A click on the icon: opens the popover at the icon, or closes it when it is open; one the
    // user has left open behind another program's window opens afresh.
    void togglePopover();

    // Whether the desktop has a tray host to show the icon in (a StatusNotifierItem host or an
    // XEmbed tray).
    static bool trayAvailable();
    // Quelp's windows go through Xwayland in a Wayland session: the popover is then a focused
    // window rather than a popup (see PopoverPanel).
    static bool waylandSession();
    // Where no tray shows the icon: the popover's content in a normal window of its own,
    // brought to the front (made on first use, kept while the program runs).
    void openAsWindow();
    QWidget *window() const { return m_window.get(); }

    // A one-colour head as the tray shows it: in the text colour of the look (`dark` or not),
    // with a thin halo of the other colour, so it stands out on a black panel and a white one
    // alike (the panel's own colour is not known: GNOME's top bar is black in a light look).
    static QImage panelPicture(const QImage &silhouette, bool dark);
    // The frame shown now and whether the animation runs.
    MenuBarIcon::ImageRef shownFrame() const { return m_shown; }
    bool animating() const { return m_moveTimer.isActive(); }
    QString label() const { return m_label; }
    QString title() const { return m_title; }

    // The seconds since the mood began, for tests; unset: the real clock.
    std::function<double()> clock;

private:
    void moodChanged();
    void showFrame();
    void update();
    MenuBarIcon::ImageRef currentIcon(const MenuBarIcon::Pose &pose) const;
    void popoverDidClose();
    bool userMovedOn(const std::optional<FrontAppInfo> &front) const;
    QIcon trayIcon(const MenuBarIcon::ImageRef &frame) const;
    double elapsed() const;
    bool reduceMotion() const;
    bool dark() const;

    Services m_s;
    std::function<QWidget *()> m_build;
    std::function<void()> m_opened;
    QSystemTrayIcon m_tray;
    QMenu m_menu;
    std::unique_ptr<PopoverPanel> m_popover;
    std::unique_ptr<QWidget> m_window;
    std::optional<FrontAppInfo> m_previousApp;
    std::optional<FrontAppInfo> m_frontAtOpen; // the application in front at the last opening
    QElapsedTimer m_moodBegan;
    QTimer m_moveTimer;
    MenuBarIcon::ImageRef m_shown;
    std::optional<MenuBarLabel::Dot> m_dot;
    QString m_title;
    QString m_label;
};
