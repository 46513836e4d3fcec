#pragma once

#include "Quelp/usage/views/UsageViewSetup.h"

#include <QList>
#include <QWidget>
#include <functional>

class Prefs;
class QCheckBox;
class QLabel;
class UsageCard;
class UsageIntro;
class UsageLinkButton;
class UsageMeter;

// The usage page of the settings window: the explainer, the full card of every service, the
// tray count switch with its note, and "Reset counts…" behind a confirmation. It keeps nothing
// of its own: the counts are the meter's, the switch is the setting.
class UsageSettings : public QWidget {
    Q_OBJECT
public:
    // Asks the user to confirm the reset; true to reset. The default asks with a dialog over
    // the page.
    using Confirm = std::function<bool(QWidget *page)>;

    UsageSettings(UsageMeter &meter, Prefs &prefs, UsageViewSetup setup = {}, Confirm confirm = {},
                  QWidget *parent = nullptr);

    UsageIntro *intro() const { return m_intro; }
    QList<UsageCard *> cards() const { return m_cards; }
    QCheckBox *menuBarToggle() const { return m_toggle; }
    QLabel *note() const { return m_note; }
    UsageLinkButton *resetLink() const { return m_resetLink; }
    // Shown while the last reset failed.
    QLabel *resetProblem() const { return m_resetProblem; }

    // What the reset link does: asks, then resets the meter.
    void askToReset();
    // The dialog the default Confirm shows.
    static bool confirmWithDialog(QWidget *page);

private:
    void showSetting();

    UsageMeter &m_meter;
    Prefs &m_prefs;
    Confirm m_confirm;
    UsageIntro *m_intro;
    QList<UsageCard *> m_cards;
    QCheckBox *m_toggle;
    QLabel *m_note;
    UsageLinkButton *m_resetLink;
    QLabel *m_resetProblem;
};
