#pragma once

#include "Quelp/usage/views/UsageSettings.h"
#include "Quelp/usage/views/UsageViewSetup.h"
#include "WimbleCore/usage/UsageServiceID.h"

class Prefs;
class QWidget;
class UsageCard;
class UsageIntro;
class UsageMeter;

// Makes the usage views over the program's meter and settings, for the tray popover, the
// welcome tour and the settings window to embed. Each view lives in the caller's layout.
class UsageViews {
public:
    UsageViews(UsageMeter &meter, Prefs &prefs, UsageViewSetup setup);

    // One service's card: compact for the popover, full for the usage page.
    UsageCard *card(UsageServiceID service, bool compact, QWidget *parent = nullptr) const;
    // The explainer with "How this works" (the tour's usage step and the usage page).
    UsageIntro *intro(QWidget *parent = nullptr) const;
    // The settings window's usage page (it scrolls when its content is taller).
    UsageSettings *settingsPage(QWidget *parent = nullptr,
                                UsageSettings::Confirm confirm = {}) const;

    UsageMeter &meter() const { return m_meter; }

private:
    UsageMeter &m_meter;
    Prefs &m_prefs;
    UsageViewSetup m_setup;
};
