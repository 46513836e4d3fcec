/*
 * Passes the same meter, settings and setup to the views it makes. Meter and settings are held by
 * reference, so both must outlive this object and the pages made from it.
 */
#include "Quelp/usage/views/UsageViews.h"

#include "Quelp/usage/views/UsageCard.h"
#include "Quelp/usage/views/UsageIntro.h"

UsageViews::UsageViews(UsageMeter &meter, Prefs &prefs, UsageViewSetup setup)
    : m_meter(meter), m_prefs(prefs), m_setup(std::move(setup)) {}

UsageCard *UsageViews::card(UsageServiceID service, bool compact, QWidget *parent) const {
    return new UsageCard(m_meter, service, compact, m_setup, parent);
}

UsageIntro *UsageViews::intro(QWidget *parent) const {
    return new UsageIntro(parent);
}

// An empty confirm is passed on as it is; UsageSettings then falls back to its own dialog.
UsageSettings *UsageViews::settingsPage(QWidget *parent, UsageSettings::Confirm confirm) const {
    return new UsageSettings(m_meter, m_prefs, m_setup, std::move(confirm), parent);
}
