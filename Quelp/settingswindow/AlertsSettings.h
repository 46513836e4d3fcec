#pragma once

#include "Quelp/settingswindow/AlertsPresenter.h"
#include "Quelp/settingswindow/BrowserStatusRows.h"

#include <QWidget>
#include <functional>

class AlertCenter;
class QAbstractButton;
class Prefs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SegmentedPicker;
class TimePicker;

// The settings window's "Alerts" page: what alerts, which sound, where Quelp watches, the
// phone, when, and a test alert; with the state that decides whether alerts can appear at all.
// Every control writes its setting at once. A row whose condition is false is left out.
class AlertsSettings : public QWidget {
    Q_OBJECT
public:
    using Maker = std::function<QWidget *(QWidget *parent)>;
    struct Services {
        Prefs &prefs;
        AlertCenter &alerts;
        DesktopSettingsGuide guide;
        Maker previewsNote; // shown by itself while alerts hide what they say
        Maker soundsNote;   // shown by itself while alert sounds cannot be heard
        Maker explainer;    // the accessibility explainer
        Maker phoneView;    // the phone set-up
        BrowserStatusRows::CardMaker browserCard;
        std::function<bool()> trusted;      // Quelp may read the chat apps
        std::function<bool()> phoneOffered; // the phone set-up is offered in this build
        std::function<bool()> safariInstalled;
        std::function<void()> refreshSafari; // when the page comes on screen
        std::function<bool()> idleKnown;     // the desktop says when the user last gave input
    };

    explicit AlertsSettings(Services services, QWidget *parent = nullptr);

    // What the page shows now, and the input it was decided from.
    AlertsPresenter::Input input() const;
    AlertsPresenter::Rows rows() const { return m_rows; }

    QCheckBox *toggle(const QString &text) const;
    SegmentedPicker *soundPicker() const { return m_sound; }
    QLineEdit *awayField() const { return m_away; }
    TimePicker *quietStart() const { return m_from; }
    TimePicker *quietEnd() const { return m_until; }
    QAbstractButton *haveItButton() const { return m_haveIt; }
    QPushButton *testButton() const { return m_test; }
    QLabel *phoneResult() const { return m_phoneResult; }
    QWidget *phoneView() const { return m_phoneView; }
    QWidget *explainer() const { return m_explainer; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildWhenSection(class SettingsForm *form);
    void buildSoundSection(SettingsForm *form);
    void buildSourcesSection(SettingsForm *form);
    void buildPhoneSection(SettingsForm *form);
    void buildTimeSection(SettingsForm *form);
    void buildTestSection(SettingsForm *form);
    QCheckBox *bind(QVBoxLayout *rows, const QString &text, bool (Prefs::*get)() const,
                    void (Prefs::*set)(bool), const QString &detail = {});
    void commitAway();
    void sizeAwayField();
    // Keeps the stored minutes within what the settings load (1 to a week), whoever set them.
    void floorAway();
    // Decides the rows again and shows them (on every published change).
    void refresh();

    Services m_services;
    bool m_haveIPhoneApp = false;
    AlertsPresenter::Rows m_rows;
    struct Bound {
        QCheckBox *box;
        bool (Prefs::*get)() const;
    };
    QList<Bound> m_toggles;
    QLabel *m_orange = nullptr;
    QLabel *m_checking = nullptr;
    QWidget *m_switchedOff = nullptr;
    QWidget *m_lastAlert = nullptr;
    QLabel *m_lastAlertNote = nullptr;
    SegmentedPicker *m_sound = nullptr;
    QLabel *m_playfulOff = nullptr;
    QLabel *m_awayUnknown = nullptr;
    BrowserStatusRows *m_browsers = nullptr;
    QVBoxLayout *m_sourceRows = nullptr;
    QWidget *m_explainer = nullptr;
    QWidget *m_phoneSetUp = nullptr;
    QVBoxLayout *m_phoneRows = nullptr;
    QWidget *m_phoneView = nullptr;
    QWidget *m_comingSoon = nullptr;
    QLabel *m_comingSoonText = nullptr;
    QAbstractButton *m_haveIt = nullptr;
    QLineEdit *m_away = nullptr;
    QWidget *m_quietTimes = nullptr;
    TimePicker *m_from = nullptr;
    TimePicker *m_until = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_phoneResult = nullptr;
};
