/*
 * Stacks the cards that the caller's maker builds, Safari's above Chrome's, and hands them out by
 * browser; a card that was not made is null, as both are without a maker.
 */
#include "Quelp/settingswindow/BrowserStatusRows.h"

#include <QVBoxLayout>

BrowserStatusRows::BrowserStatusRows(bool withSafari, const CardMaker &makeCard, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!makeCard)
        return;
    if (withSafari) {
        m_safari = makeCard(BrowserKind::safari, this);
        column->addWidget(m_safari);
    }
    m_chrome = makeCard(BrowserKind::chrome, this);
    column->addWidget(m_chrome);
}

QWidget *BrowserStatusRows::card(BrowserKind browser) const {
    return browser == BrowserKind::safari ? m_safari : m_chrome;
}
