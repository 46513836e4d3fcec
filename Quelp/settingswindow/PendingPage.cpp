/*
 * Fills a page with the title of the given tab and a fixed line below it, with no state or signals
 * of its own.
 */
#include "Quelp/settingswindow/PendingPage.h"

#include "Quelp/look/WBFont.h"
#include "Quelp/settingswindow/SettingsSelection.h"

#include <QLabel>
#include <QVBoxLayout>

PendingPage::PendingPage(SettingsTab tab, QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    // This stretch and its twin at the end share the spare height equally, which keeps the labels
    // in the middle.
    column->addStretch();
    auto *title = new QLabel(SettingsSelection::title(tab), this);
    WBFont::apply(title, TextStyle::title2);
    title->setAlignment(Qt::AlignCenter);
    auto *line = new QLabel(QStringLiteral("These settings are not here yet."), this);
    WBFont::apply(line, TextStyle::callout);
    WBFont::secondary(line);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(line);
    column->addStretch();
}
