#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class AlertCenter;
class ClaudeCodeConnector;
class LoginItemService;
class Prefs;
class QCheckBox;
class QLabel;
class QPushButton;
class StatusDot;
class UpdateController;

// The settings window's "General" page: the look, starting at login, the welcome tour again,
// the update check where updates are set up, about Quelp, and Claude Code's hooks.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Prefs &prefs;
        ClaudeCodeConnector &claude;
        LoginItemService &login;
        AlertCenter *alerts = nullptr;       // the last Claude Code signal; may be unset
        UpdateController *updates = nullptr; // present only when updates are set up
        std::function<void()> showTour;      // "Show the welcome tour again"
        bool selfTest = false;
    };

    explicit GeneralSettings(Services services, QWidget *parent = nullptr);

    // "Last heard from Claude Code at 15:42." — with the date too when the signal is from an
    // earlier day than `now`, so an old time does not read as today's.
    static QString lastHeardText(const QDateTime &signal, const QDateTime &now);

    QCheckBox *startAtLogin() const { return m_login; }
    QPushButton *claudeButton() const { return m_claudeButton; }
    StatusDot *claudeDot() const { return m_claudeDot; }
    QLabel *claudeMessage() const { return m_claudeMessage; }
    QLabel *lastHeard() const { return m_lastHeard; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildLook(class SettingsForm *form);
    void buildGeneral(SettingsForm *form);
    void buildAbout(SettingsForm *form);
    void buildClaude(SettingsForm *form);
    void showClaude();
    // The start-at-login box shows the autostart entry as it is now.
    void showLogin();
    void loginToggled(bool on);

    Services m_services;
    QCheckBox *m_login = nullptr;
    StatusDot *m_claudeDot = nullptr;
    QPushButton *m_claudeButton = nullptr;
    QLabel *m_claudeMessage = nullptr;
    QLabel *m_lastHeard = nullptr;
};
